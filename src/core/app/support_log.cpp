/*
 * Builds and stores support log entries. build_support_log_entry formats the header lines around a
 * traceback that the caller has already passed through sanitize_support_log_text.
 * append_support_log reads the old log, lets combine_support_log add the entry and enforce the
 * size cap, and writes the result back through QSaveFile. The project folder, runtime line and
 * platform helpers supply the values for SupportLogPaths and SupportLogEntryInfo.
 */
#include "core/app/support_log.h"

#include "core/model/json_read.h"

#include "core/app/path_labels.h"
#include "core/container/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <utility>

#include "core/app/user_data.h"

namespace vantrelle {

namespace {

QByteArray bytes(std::string_view value) {
    return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

// Only the end is trimmed, so leading indentation in the traceback is kept.
QString trim_trailing_space(QString value) {
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1).isSpace()) {
        --end;
    }
    value.truncate(end);
    return value;
}

}  // namespace

QString sanitize_support_log_text(const QString& text_in, const SupportLogPaths& paths) {
    return replace_path_labels(text_in, {{paths.home_dir, to_qstring(LABEL_USER_PROFILE)},
                                         {paths.data_dir, to_qstring(LABEL_USER_DATA)},
                                         {paths.install_dir, to_qstring(LABEL_INSTALL_DIR)},
                                         {paths.project_folder, to_qstring(LABEL_PROJECT_FOLDER)}});
}

QString support_log_project_folder(const QString& project_path) {
    if (project_path.isEmpty()) {
        return {};
    }
    const QFileInfo info(project_path);
    // canonicalFilePath resolves links and dot segments but is empty for a folder that does not
    // exist; the absolute path is then used as it stands.
    const QString resolved = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::toNativeSeparators(resolved.isEmpty() ? info.absolutePath() : resolved);
}

QString support_log_runtime_line() {
    return QStringLiteral("runtime: Qt ") + QString::fromLatin1(qVersion());
}

QString support_log_platform() {
    // Kernel type and CPU architecture joined by a hyphen, for example "linux-x86_64".
    return QSysInfo::kernelType() + u'-' + QSysInfo::currentCpuArchitecture();
}

QString build_support_log_entry(const SupportLogEntryInfo& info, const QString& traceback) {
    QString extension = QStringLiteral("none");
    if (!info.project_path.isEmpty()) {
        const QString name = QFileInfo(info.project_path).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // A name without a dot (or only a leading one) has no extension to report.
        if (dot > 0) {
            // Only the last suffix, lower-cased: "Report.Tar.GZ" gives ".gz".
            extension = name.mid(dot).toLower();
        }
    }
    QStringList lines;
    // left(19) keeps the date and time to the second, "YYYY-MM-DDTHH:MM:SS", and drops whatever Qt
    // appends after it.
    lines << to_qstring(SUPPORT_LOG_SEPARATOR)
          << QStringLiteral("timestamp: ") + info.timestamp.toString(Qt::ISODate).left(19)
          << QStringLiteral("app: ") + to_qstring(APP_NAME) + u' ' + to_qstring(info.edition.app_edition) +
                 u' ' + to_qstring(APP_VERSION)
          << QStringLiteral("context: ") + to_qstring(info.context) << info.runtime
          << QStringLiteral("platform: ") + info.platform
          << QStringLiteral("project_loaded: ") +
                 (info.project_path.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"))
          << QStringLiteral("project_extension: ") + extension << QStringLiteral("traceback:")
          << trim_trailing_space(traceback) << QString();
    return lines.join(u'\n');
}

QByteArray combine_support_log(const QByteArray& existing, const QString& entry) {
    // The entry already ends in a line break from its empty last line; this extra one leaves a
    // blank line before the next entry.
    QByteArray combined = existing + entry.toUtf8() + '\n';
    if (combined.size() <= SUPPORT_LOG_MAX_BYTES) {
        return combined;
    }
    // With the cap at 524288 bytes and 524400 combined, window_start is 112, and the cut moves
    // forward to the first separator that starts a line at or after it, dropping the partly
    // covered older entries.
    const qsizetype window_start = combined.size() - SUPPORT_LOG_MAX_BYTES;
    const QByteArray boundary = '\n' + bytes(SUPPORT_LOG_SEPARATOR);
    // The line break may be the byte just before the kept window: then the window already starts
    // with a whole entry, which is kept.
    const qsizetype found = combined.indexOf(boundary, window_start - 1);
    qsizetype cut = window_start;
    if (found >= 0) {
        // found is the position of the line break, so +1 starts the kept text at the separator
        // itself.
        cut = found + 1;
    } else {
        // One entry larger than the cap: keep its end, but never start inside a UTF-8 sequence,
        // or the next append would find an undecodable log and throw it all away.
        while (cut < combined.size() &&
               (static_cast<unsigned char>(combined.at(cut)) & 0xC0) == 0x80) {
            ++cut;
        }
    }
    // The kept text begins either with a separator or, for one oversized entry, at a whole UTF-8
    // character.
    return bytes(SUPPORT_LOG_TRUNCATION_MARKER) + combined.mid(cut);
}

QString get_support_log_path(const QString& data_dir) {
    return join_path(data_dir, SUPPORT_LOG);
}

bool append_support_log(const QString& data_dir, const QString& entry) {
    if (!ensure_user_data_dir(data_dir)) {
        return false;
    }
    const QString path = get_support_log_path(data_dir);
    QByteArray existing;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            existing = file.readAll();
            // A read error or invalid UTF-8 discards the old content, so the file starts over with
            // only this entry.
            if (file.error() != QFileDevice::NoError || !is_valid_utf8(existing)) {
                existing.clear();
            }
        }
    }
    const QByteArray result = combine_support_log(existing, entry);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(result) != result.size()) {
        return false;
    }
    return file.commit();
}

}  // namespace vantrelle
