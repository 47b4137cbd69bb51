/*
 * Wraps libzip for the project containers. ZipReader opens an archive read-only and records each
 * entry's name and stated size once. It then reads entries by name or index, refusing any above
 * the caller's bound or whose content length differs from the stated size. build_zip_archive
 * assembles a whole archive in memory and returns its bytes. Reader failures are ProjectReadError
 * with a reason for the user; builder failures are runtime errors.
 */
#include "core/container/zip_archive.h"

#include "core/container/project_read_error.h"

#include <QFile>

#include <ctime>
#include <stdexcept>

#include <zip.h>

namespace vantrelle {

struct ZipReader::Archive {
    zip_t* handle = nullptr;
};

namespace {

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

// Every entry must report both a name and a size, or the whole archive is rejected; later reads
// rely on these recorded sizes.
ZipReader::ZipReader(const QString& path) : archive_(std::make_unique<Archive>()) {
    int code = 0;
    archive_->handle = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (archive_->handle == nullptr) {
        throw ProjectReadError("Broken project archive: " + zip_error_text(code) + ".");
    }
    const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    // A negative count, libzip's error value, reserves nothing and skips the loop.
    entries_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_->handle, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            throw ProjectReadError(
                "Broken project archive: " + std::string(zip_strerror(archive_->handle)) + ".");
        }
        entries_.push_back({stat.name, stat.size});
    }
}

ZipReader::~ZipReader() {
    // Discarding closes the read-only archive without writing anything back.
    if (archive_->handle != nullptr) {
        zip_discard(archive_->handle);
    }
}

// Linear search for the first entry with that name, so of duplicate names only the first is ever
// read; returns -1 when absent.
std::int64_t ZipReader::find(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

std::string ZipReader::read(std::string_view name, std::uint64_t max_size) const {
    const std::int64_t index = find(name);
    if (index < 0) {
        throw ProjectReadError("There is no item named '" + std::string(name) +
                               "' in the archive.");
    }
    return read(index, max_size);
}

std::string ZipReader::read(std::int64_t index, std::uint64_t max_size) const {
    // An index outside the entry list throws std::out_of_range, not ProjectReadError.
    const ZipEntryInfo& info = entries_.at(static_cast<std::size_t>(index));
    // The bound is checked against the stated size before any data is inflated.
    if (info.size > max_size) {
        throw ProjectReadError("Invalid project archive entry.");
    }
    zip_file_t* file = zip_fopen_index(archive_->handle, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        throw ProjectReadError("Cannot read '" + info.name +
                               "': " + std::string(zip_strerror(archive_->handle)) + ".");
    }
    std::string bytes;
    // One byte beyond the stated size is requested so that oversized content is caught. For a
    // stated 100 bytes the buffer holds 101, and reading all 101 fails the size check below.
    bytes.resize(static_cast<std::size_t>(info.size) + 1);
    std::uint64_t done = 0;
    std::string failure;
    while (done < bytes.size()) {
        const zip_int64_t got = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            failure = zip_file_strerror(file);
            break;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::uint64_t>(got);
    }
    zip_fclose(file);
    if (!failure.empty()) {
        throw ProjectReadError("Cannot read '" + info.name + "': " + failure + ".");
    }
    if (done != info.size) {
        // More data than stated (or less): the archive lies about this entry.
        throw ProjectReadError("Cannot read '" + info.name + "': size does not match.");
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

std::string build_zip_archive(const std::vector<ZipEntryData>& entries, int level) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        throw std::runtime_error("cannot create archive buffer");
    }
    // The extra reference keeps the buffer alive after zip_close releases the archive's hold on
    // it, so the written bytes can be read back. The guard drops the last reference on every exit.
    zip_source_keep(buffer);
    struct BufferGuard {
        zip_source_t* source;
        ~BufferGuard() { zip_source_free(source); }
    } buffer_guard{buffer};

    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create archive");
    }
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : entries) {
        // The entry bytes are not copied, so the entries must stay alive until zip_close writes
        // the archive.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1
                            : zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add did not take must be freed by the caller.
            if (data != nullptr) {
                zip_source_free(data);
            }
            zip_discard(archive);
            throw std::runtime_error("cannot add archive entry");
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(level)) != 0 ||
            zip_file_set_mtime(archive, at, now, 0) != 0) {
            zip_discard(archive);
            throw std::runtime_error("cannot set archive entry options");
        }
    }
    // Closing writes the archive into the buffer; on failure the archive is still open and is
    // discarded here.
    if (zip_close(archive) != 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write archive: " + reason);
    }

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The finished size comes from the buffer, which is then opened and read in a single call.
    if (zip_source_stat(buffer, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        zip_source_open(buffer) != 0) {
        throw std::runtime_error("cannot read archive buffer");
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    // A short read counts as a failure.
    if (got < 0 || static_cast<std::uint64_t>(got) != stat.size) {
        throw std::runtime_error("cannot read archive buffer");
    }
    return bytes;
}

}  // namespace vantrelle
