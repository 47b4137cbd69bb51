/*
 * Formats the window title and the last-modified time shown for the open project, and reads that
 * time from the file.
 */
#include "core/app/project_title.h"

#include <QFileInfo>

#include "core/app/editions.h"

namespace vantrelle {

QString get_project_window_title(const QString& project_path) {
    const QString name =
        QString::fromUtf8(APP_NAME.data(), static_cast<qsizetype>(APP_NAME.size()));
    if (project_path.isEmpty()) {
        return name;
    }
    // Only the file name, so the project's folder stays out of the title.
    return name + QStringLiteral(" - ") + QFileInfo(project_path).fileName();
}

QString format_last_modification_time(const std::optional<QDateTime>& modified) {
    if (!modified || !modified->isValid()) {
        return QStringLiteral("-");
    }
    // Converted to local time first, so a timestamp held in UTC shows the user's clock time.
    return modified->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

std::optional<QDateTime> get_project_modification_time(const QString& project_path) {
    if (project_path.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(project_path);
    // Folders and missing paths give nothing, as does a file whose time cannot be read.
    if (!info.isFile()) {
        return std::nullopt;
    }
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) {
        return std::nullopt;
    }
    return modified;
}

}  // namespace vantrelle
