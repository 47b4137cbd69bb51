#pragma once

#include <QString>

#include "core/model/project_state.h"

// The board mode drop-down shows translated labels; a chosen label is mapped back to its mode
// (display mode labels: get_display_mode_from_label in the timeline). Labels of the languages
// older project files were written in are recognised too.
namespace vantrelle {

// People, Time Summary, or Topics for anything else.
BoardMode board_mode_from_label(const QString& label, const QString& translated_per_people,
                                const QString& translated_time_summary);

// The translation key that labels a board mode in the drop-down.
const char* board_mode_label_key(BoardMode board_mode);

}  // namespace vantrelle
