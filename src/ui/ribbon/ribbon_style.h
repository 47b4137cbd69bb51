#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

#include "core/model/json_read.h"

// Sizes and colors of the options ribbon. The bar takes one of two colors by board family; the
// buttons rest in the bar color unless disabled or showing that their filter is in force.
namespace vantrelle {

inline constexpr int OPTIONS_BAR_HEIGHT = 118;
inline constexpr int RIBBON_BUTTON_HEIGHT = 80;
inline constexpr int RIBBON_BUTTON_WIDTH = 60;
inline constexpr int RIBBON_BUTTON_GAP = 5;
inline constexpr int RIBBON_BUTTON_DEFAULT_WIDTH = 72;
inline constexpr int GET_EDITOR_BUTTON_WIDTH = RIBBON_BUTTON_WIDTH + 18;
inline constexpr int RIBBON_ICON_WIDTH = 38;
inline constexpr int RIBBON_ICON_HEIGHT = 36;
inline constexpr int RIBBON_SCROLL_STEP = 240;
inline constexpr int RIBBON_SCROLL_BUTTON_WIDTH = 30;
inline constexpr int VIEW_TOGGLE_FRAME_WIDTH = 160;

// How long hover survives the pointer leaving, so moving between a button's parts does not flicker.
inline constexpr int RIBBON_BUTTON_LEAVE_DELAY_MS = 30;
inline constexpr int OPTIONS_BAR_LEAVE_DELAY_MS = 40;
// A menu that disappeared without being chosen from is forgotten after this delay.
inline constexpr int RIBBON_MENU_UNMAP_DELAY_MS = 80;

inline constexpr std::string_view OPTIONS_TOPIC_BG = "#414141";
inline constexpr std::string_view OPTIONS_PEOPLE_BG = "#454545";
inline constexpr std::string_view OPTION_DROPDOWN_BG = "#2f2f2f";
inline constexpr std::string_view OPTION_DROPDOWN_ACTIVE_BG = "#3c3c3c";
inline constexpr std::string_view OPTION_BUTTON_HOVER_BG = "#4b5962";
inline constexpr std::string_view OPTION_BUTTON_PRESSED_BG = "#26343c";
inline constexpr std::string_view OPTION_FIELD_BG = "#2f2f2f";
inline constexpr std::string_view OPTION_SEPARATOR_BG = "#5b5b5b";
inline constexpr std::string_view OPTION_FILTER_ACTIVE_BG = "#7a6038";
inline constexpr std::string_view OPTION_DISABLED_BG = "#303030";
inline constexpr std::string_view OPTION_DISABLED_LABEL = "#777777";
inline constexpr std::string_view OPTION_LABEL_COLOR = "#f0f0f0";
inline constexpr std::string_view OPTION_SECTION_TITLE_COLOR = "#c8c8c8";
inline constexpr std::string_view RIBBON_SCROLL_BUTTON_BG = "#303030";
inline constexpr std::string_view RIBBON_SCROLL_BUTTON_TEXT = "#d8d8d8";
inline constexpr std::string_view CHECKBOX_INDICATOR_BG = "#242424";
inline constexpr std::string_view FILTER_PLACEHOLDER_COLOR = "#8f8f8f";
inline constexpr std::string_view FILTER_CLEAR_ENABLED = "#b33939";
inline constexpr std::string_view FILTER_CLEAR_ACTIVE = "#d14b4b";
inline constexpr std::string_view WINDOW_BG = "#242424";

// The interface font of the whole program. Where it is not installed Qt substitutes a font that
// covers the text.
inline constexpr std::string_view INTERFACE_FONT_FAMILY = "Segoe UI";

inline QColor qcolor(std::string_view value) {
    return QColor::fromString(to_qstring(value));
}

inline QFont interface_font(int point_size, bool bold = false) {
    QFont font(to_qstring(INTERFACE_FONT_FAMILY), point_size);
    font.setBold(bold);
    return font;
}

}  // namespace vantrelle
