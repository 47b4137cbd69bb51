/*
 * Converts between the board mode drop-down's labels and BoardMode values, and names the
 * translation key of each mode.
 */
#include "core/app/board_mode_labels.h"

namespace vantrelle {

BoardMode board_mode_from_label(const QString& label, const QString& translated_per_people,
                                const QString& translated_time_summary) {
    // Comparisons are exact and case-sensitive; any unmatched label, including an empty one, gives
    // Topics.
    if (label == u"People" || label == translated_per_people || label == u"Per People" ||
        label == u"Par Personne") {
        return BoardMode::People;
    }
    if (label == u"Time Summary" || label == translated_time_summary ||
        label == QStringLiteral("Résumé du temps")) {
        return BoardMode::TimeSummary;
    }
    return BoardMode::Topics;
}

const char* board_mode_label_key(BoardMode board_mode) {
    // Topics and any value not named in the switch fall through to "per_topic".
    switch (board_mode) {
        case BoardMode::People:
            return "per_people";
        case BoardMode::TimeSummary:
            return "time_summary";
        case BoardMode::Topics:
            break;
    }
    return "per_topic";
}

}  // namespace vantrelle
