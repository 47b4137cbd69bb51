/*
 * Formats unsaved time from whole minutes: 7,500,000 ms is 125 minutes and shows as "02:05".
 */
#include "core/app/unsaved_changes.h"

#include <algorithm>

namespace vantrelle {

QString get_unsaved_elapsed_text(const std::optional<QDateTime>& first_unsaved_change,
                                 const QDateTime& now) {
    qint64 minutes = 0;
    if (first_unsaved_change && first_unsaved_change->isValid() && now.isValid()) {
        // Integer division drops partial minutes, and max turns a negative span into zero.
        minutes = std::max<qint64>(0, first_unsaved_change->msecsTo(now) / 60000);
    }
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vantrelle
