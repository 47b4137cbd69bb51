#include "core/app/startup.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <utility>

#include "core/app/file_extensions.h"
#include "core/app/user_data.h"

namespace vantrelle {

namespace {

bool ends_with(const QString& path, std::string_view extension) {
    return path.endsWith(
        QLatin1StringView(extension.data(), static_cast<qsizetype>(extension.size())),
        Qt::CaseInsensitive);
}

}  // namespace

StartupPathKind classify_startup_path(const QString& path, bool editor_enabled) {
    if (ends_with(path, PROJECT_EXTENSION) || ends_with(path, LEGACY_PROJECT_EXTENSION)) {
        return StartupPathKind::Project;
    }
    if (ends_with(path, WORKSPACE_EXTENSION) || ends_with(path, LEGACY_WORKSPACE_EXTENSION)) {
        return editor_enabled ? StartupPathKind::Workspace : StartupPathKind::Ignored;
    }
    return StartupPathKind::Ignored;
}

QString sanitize_startup_error_text(const QString& text, const QString& home_dir,
                                    const QString& data_dir) {
    std::array<std::pair<QString, QString>, 2> replacements = {{
        {home_dir, QStringLiteral("%USERPROFILE%")},
        {data_dir, QStringLiteral("%VANTRELLE_USER_DATA%")},
    }};
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QString result = text;
    for (const auto& [path, label] : replacements) {
        if (path.isEmpty()) {
            continue;
        }
        result.replace(path, label);
        QString forward = path;
        forward.replace(u'\\', u'/');
        if (forward != path) {
            result.replace(forward, label);
        }
    }
    return result;
}

QString sanitize_startup_error_text(const QString& text) {
    return sanitize_startup_error_text(text, get_home_dir(), get_user_data_dir());
}

bool write_startup_error_log(const QString& data_dir, const Edition& edition, const QString& text) {
    if (!ensure_user_data_dir(data_dir)) {
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(join_path(data_dir, edition.startup_error_log));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return false;
    }
    return file.commit();
}

}  // namespace vantrelle
