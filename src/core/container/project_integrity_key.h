#pragma once

#include <string_view>

namespace vantrelle {

// The project integrity key (PROJECT_INTEGRITY_KEY_SIZE bytes). It is a build setting
// (VANTRELLE_PROJECT_INTEGRITY_KEY), so packagers can choose their own; files are exchangeable
// only between builds that share it. Never log or print it.
std::string_view project_integrity_key();

}  // namespace vantrelle
