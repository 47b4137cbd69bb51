/*
 * Masks folder paths in a text by replacing each with its label.
 */
#include "core/app/path_labels.h"

#include <algorithm>

namespace vantrelle {

QString replace_path_labels(QString text, std::vector<std::pair<QString, QString>> replacements) {
    // Stable, so folders of equal length keep their given order; longest first means D:\work\proj
    // is replaced before D:\work can swallow its start.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [path, label] : replacements) {
        if (path.isEmpty()) {
            continue;
        }
        text.replace(path, label);
        QString forward = path;
        // A second pass only when the path holds backslashes, to catch the same folder written
        // with forward slashes.
        forward.replace(u'\\', u'/');
        if (forward != path) {
            text.replace(forward, label);
        }
    }
    return text;
}

}  // namespace vantrelle
