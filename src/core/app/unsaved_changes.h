#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantrelle {

// How long work has been unsaved, as hours:minutes with at least two digits each ("01:05",
// "125:00"). "00:00" when nothing is unsaved; a clock that went backwards counts as no time.
QString get_unsaved_elapsed_text(const std::optional<QDateTime>& first_unsaved_change,
                                 const QDateTime& now);

}  // namespace vantrelle
