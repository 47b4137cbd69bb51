#pragma once

#include <array>
#include <string_view>

// The two editions built from one code base. The Reader differs from the Editor only in these
// values; every behavioural difference asks Edition::editor_enabled.
namespace vantrelle {

struct Edition {
    std::string_view app_edition;
    std::string_view app_id;
    bool editor_enabled;
    std::string_view app_icon_png;
    std::string_view app_icon_ico;
    std::string_view startup_error_log;
};

inline constexpr std::string_view APP_NAME = "Vantrelle";
inline constexpr std::string_view APP_VERSION = "0.9.0";
inline constexpr std::string_view APP_COMPANY = "Orvel Softworks";
inline constexpr std::array<int, 7> APP_ICON_SIZES = {256, 128, 64, 48, 32, 24, 16};

inline constexpr Edition EDITOR_EDITION = {
    "Editor", "Vantrelle.Editor", true, "assets/icons/vantrelle_editor.png",
    "assets/icons/vantrelle_editor.ico", "vantrelle_startup_error.log"};
inline constexpr Edition READER_EDITION = {
    "Reader", "Vantrelle.Reader", false, "assets/icons/vantrelle_reader.png",
    "assets/icons/vantrelle_reader.ico", "vantrelle_reader_startup_error.log"};

}  // namespace vantrelle
