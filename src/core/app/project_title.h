#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Texts the main window shows about the open project.
namespace vantrelle {

// "Vantrelle" without a project, "Vantrelle - <file name>" with one.
QString get_project_window_title(const QString& project_path);

// day/month/year hours:minutes with two-digit fields and a four-digit year, or "-" when there is
// no time to show.
QString format_last_modification_time(const std::optional<QDateTime>& modified);

// The modification time of the project file; nothing without a project or when the file cannot
// be examined.
std::optional<QDateTime> get_project_modification_time(const QString& project_path);

}  // namespace vantrelle
