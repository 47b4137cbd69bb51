#pragma once

#include <QString>

#include <string_view>

// Where the program finds its run-time data (locales, assets). In the build tree they lie beside
// the executables; an installed program keeps them in share/vantrelle beside its bin folder.
namespace vantrelle {

inline constexpr std::string_view INSTALLED_DATA_SUBDIR = "../share/vantrelle";

// program_dir/name when it exists, else program_dir/../share/vantrelle/name when that exists,
// else program_dir/name (so a missing folder is reported where the build tree would have it).
QString find_program_data_dir(const QString& program_dir, std::string_view name);

}  // namespace vantrelle
