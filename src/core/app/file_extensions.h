#pragma once

#include <string_view>

// File name endings of project and workspace files, current and older forms. They are matched
// case-insensitively wherever a path is classified.
namespace vantrelle {

inline constexpr std::string_view PROJECT_EXTENSION = ".vt";
inline constexpr std::string_view LEGACY_PROJECT_EXTENSION = ".vantrelle.json";
inline constexpr std::string_view WORKSPACE_EXTENSION = ".vtw";
inline constexpr std::string_view LEGACY_WORKSPACE_EXTENSION = ".vantrelle-workspace.json";

}  // namespace vantrelle
