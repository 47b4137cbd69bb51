#include "core/app/board_mode_labels.h"

#include "core/model/constants.h"

namespace vantrelle {

std::string board_mode_from_label(const QString& label, const QString& translated_per_people,
                                  const QString& translated_time_summary) {
    if (label == u"People" || label == translated_per_people || label == u"Per People" ||
        label == u"Par Personne") {
        return std::string(BOARD_MODE_PEOPLE);
    }
    if (label == u"Time Summary" || label == translated_time_summary ||
        label == QStringLiteral("Résumé du temps")) {
        return std::string(BOARD_MODE_TIME_SUMMARY);
    }
    return std::string(BOARD_MODE_TOPICS);
}

const char* board_mode_label_key(const std::string& board_mode) {
    if (board_mode == BOARD_MODE_PEOPLE) {
        return "per_people";
    }
    if (board_mode == BOARD_MODE_TIME_SUMMARY) {
        return "time_summary";
    }
    return "per_topic";
}

}  // namespace vantrelle
