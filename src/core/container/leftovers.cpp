#include "core/container/leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

#include <unistd.h>

#include "core/container/project_container_constants.h"
#include "core/workspace/workspace_photos.h"

namespace vantrelle {

namespace {

const QString OWNER_SUFFIX = QStringLiteral(".owner");

QString from_view(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::int64_t age_seconds(const QFileInfo& info) {
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

// The start time of a process in clock ticks since boot (the 22nd field of /proc/PID/stat),
// which tells a process from a later one that got its number; none when there is no such process.
std::optional<QByteArray> process_start_time(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = stat.readAll();
    // The command name in parentheses may itself hold spaces and parentheses.
    const qsizetype name_end = text.lastIndexOf(')');
    if (name_end < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = text.mid(name_end + 2).split(' ');
    constexpr int START_TIME_FIELD = 22 - 3;  // the fields after the name start at the third
    if (fields.size() <= START_TIME_FIELD) {
        return std::nullopt;
    }
    return fields[START_TIME_FIELD];
}

bool proc_available() {
    return QFileInfo(QStringLiteral("/proc/self/stat")).exists();
}

// Whether the owner written beside folder still runs. Without /proc nothing can be told, and a
// folder that may be in use stays.
enum class Owner { Running, Ended, Unknown };

Owner folder_owner(const QString& folder) {
    QFile record(folder + OWNER_SUFFIX);
    if (!record.open(QIODevice::ReadOnly)) {
        return Owner::Unknown;
    }
    const QList<QByteArray> parts = record.readAll().trimmed().split(' ');
    bool ok = false;
    const qint64 pid = parts.isEmpty() ? 0 : parts[0].toLongLong(&ok);
    if (!ok || pid <= 0 || parts.size() != 2 || !proc_available()) {
        return Owner::Unknown;
    }
    const auto started = process_start_time(pid);
    return started && *started == parts[1] ? Owner::Running : Owner::Ended;
}

}  // namespace

bool is_save_leftover_name(const QString& file_name, const QString& project_file_name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.[0-9a-f]{32}\\.tmp$"));
    const QRegularExpressionMatch match = pattern.match(file_name);
    return match.hasMatch() && match.captured(1) == project_file_name;
}

bool is_file_held_open(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        return false;  // gone already
    }
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir()) {
        return true;
    }
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        bool numeric = false;
        processes.fileName().toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        // Processes of other users whose descriptors cannot be read cannot hold a file in a
        // folder only we write to, as the project's temporary files are.
        QDirIterator fds(processes.filePath() + QStringLiteral("/fd"), QDir::Files | QDir::System);
        while (fds.hasNext()) {
            fds.next();
            if (fds.fileInfo().symLinkTarget() == target) {
                return true;
            }
        }
    }
    return false;
}

int remove_stale_save_leftovers(const QString& project_path, std::int64_t min_age_seconds) {
    const QFileInfo project(project_path);
    if (project.fileName().isEmpty()) {
        return 0;
    }
    const QDir folder = project.absoluteDir();
    int removed = 0;
    const QStringList candidates =
        folder.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (!is_save_leftover_name(name, project.fileName())) {
            continue;
        }
        const QFileInfo leftover(folder.filePath(name));
        if (age_seconds(leftover) < min_age_seconds || is_file_held_open(leftover.filePath())) {
            continue;
        }
        removed += QFile::remove(leftover.filePath()) ? 1 : 0;
    }
    return removed;
}

void record_asset_folder_owner(const QString& folder) {
    const auto started = process_start_time(::getpid());
    QFile record(folder + OWNER_SUFFIX);
    if (!started || !record.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;  // without a record the folder is only removed once it is old
    }
    record.write(QByteArray::number(qint64(::getpid())) + ' ' + *started + '\n');
}

void remove_asset_folder(const QString& folder) {
    if (folder.isEmpty()) {
        return;
    }
    QDir(folder).removeRecursively();
    QFile::remove(folder + OWNER_SUFFIX);
}

int remove_abandoned_asset_folders(const QString& temp_root) {
    const QStringList prefixes = {from_view(PROJECT_ASSET_TEMP_DIR_PREFIX),
                                  from_view(WORKSPACE_PHOTO_TEMP_DIR_PREFIX)};
    QStringList patterns;
    for (const QString& prefix : prefixes) {
        patterns.append(prefix + u'*');
    }
    const QDir root(temp_root);
    int removed = 0;
    for (const QFileInfo& entry :
         root.entryInfoList(patterns, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink()) {
            continue;  // never follow a link out of the temporary folder
        }
        const QString folder = entry.absoluteFilePath();
        const Owner owner = folder_owner(folder);
        const bool abandoned =
            owner == Owner::Ended ||
            (owner == Owner::Unknown && !QFileInfo::exists(folder + OWNER_SUFFIX) &&
             age_seconds(entry) >= UNOWNED_ASSET_FOLDER_MIN_AGE_SECONDS);
        if (abandoned) {
            remove_asset_folder(folder);
            ++removed;
        }
    }
    // Records whose folder is already gone.
    for (const QFileInfo& record : root.entryInfoList(
             {from_view(PROJECT_ASSET_TEMP_DIR_PREFIX) + u'*' + OWNER_SUFFIX,
              from_view(WORKSPACE_PHOTO_TEMP_DIR_PREFIX) + u'*' + OWNER_SUFFIX},
             QDir::Files | QDir::Hidden)) {
        const QString folder = record.absoluteFilePath().chopped(OWNER_SUFFIX.size());
        if (!QFileInfo::exists(folder) && folder_owner(folder) != Owner::Running) {
            QFile::remove(record.absoluteFilePath());
        }
    }
    return removed;
}

}  // namespace vantrelle
