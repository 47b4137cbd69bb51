/*
 * Reads a whole file into a string under a size cap, and checks whether a file ends with a zip
 * end-of-central-directory record. The reader throws ProjectReadError with a message for the user
 * on any failure. The record check instead answers false whenever the file cannot be opened,
 * sought or read in full.
 */
#include "core/container/file_io.h"

#include "core/container/project_read_error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vantrelle {

namespace {

std::string open_failure(const QString& path, const QString& detail) {
    return "Cannot open \"" + path.toStdString() + "\": " + detail.toStdString() + ".";
}

}  // namespace

std::string read_file_bytes(const QString& path, std::int64_t max_size) {
    const QFileInfo info(path);
    if (info.isDir()) {
        throw ProjectReadError(open_failure(path, QStringLiteral("Is a directory")));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ProjectReadError(open_failure(path, file.errorString()));
    }
    // The size is compared with max_size before the buffer is allocated, so an oversized file
    // never gets a buffer.
    const qint64 size = file.size();
    if (size > max_size) {
        throw ProjectReadError("Project file is too large.");
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got < 0) {
            throw ProjectReadError("Cannot read \"" + path.toStdString() +
                                   "\": " + file.errorString().toStdString() + ".");
        }
        // A read of zero bytes means end of file, and the final resize below trims the string to
        // what was really read.
        if (got == 0) {
            break;  // the file shrank while it was read
        }
        done += got;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

bool has_zip_end_record(const QString& path) {
    constexpr qint64 END_RECORD_SIZE = 22;
    constexpr qint64 MAX_COMMENT_SIZE = 65535;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 size = file.size();
    if (size < END_RECORD_SIZE) {
        return false;
    }
    // The tail covers the record plus the longest possible comment, at most 22 + 65535 bytes; a
    // 100-byte file gives a tail of 100 bytes read from offset 0.
    const qint64 tail_size = std::min(size, END_RECORD_SIZE + MAX_COMMENT_SIZE);
    if (!file.seek(size - tail_size)) {
        return false;
    }
    const QByteArray tail = file.read(tail_size);
    if (tail.size() != tail_size) {
        return false;
    }
    // The record is found from the end; it must fit whole in what follows it.
    const QByteArray signature("PK\x05\x06", 4);
    // The search starts at tail_size - 22 and looks backwards; for a 100-byte tail the signature
    // must begin at index 78 or earlier.
    const qint64 found = tail.lastIndexOf(signature, tail_size - END_RECORD_SIZE);
    return found >= 0;
}

}  // namespace vantrelle
