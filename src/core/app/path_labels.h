#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace vantrelle {

// Replaces each folder named in replacements (folder, label) by its label, longest folder first so
// that a folder inside another keeps its own label; each folder is replaced as written and again
// with backslashes turned into forward slashes. Empty folders are skipped. Used to keep personal
// paths out of logs and error boxes.
QString replace_path_labels(QString text, std::vector<std::pair<QString, QString>> replacements);

}  // namespace vantrelle
