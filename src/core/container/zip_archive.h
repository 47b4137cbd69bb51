#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A thin layer over libzip for the project container. Reading never trusts the sizes an archive
// states: entries are read with a bound and refused when they hold more than they claim.
namespace vantrelle {

struct ZipEntryInfo {
    std::string name;
    std::uint64_t size = 0;  // uncompressed size as stated by the archive
};

class ZipReader {
public:
    // Opens the archive read-only; throws ProjectReadError with libzip's reason.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<ZipEntryInfo>& entries() const { return entries_; }
    // Index of the first entry with that name, or -1.
    std::int64_t find(std::string_view name) const;
    // The entry's bytes; throws ProjectReadError when it cannot be read, holds more than it
    // states or more than max_size.
    std::string read(std::int64_t index, std::uint64_t max_size) const;
    std::string read(std::string_view name, std::uint64_t max_size) const;

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
    std::vector<ZipEntryInfo> entries_;
};

struct ZipEntryData {
    std::string name;
    std::string_view bytes;
};

// A zip archive built in memory, entries in the given order, deflate at the given level.
// Throws std::runtime_error on failure.
std::string build_zip_archive(const std::vector<ZipEntryData>& entries, int level);

}  // namespace vantrelle
