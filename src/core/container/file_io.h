#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Small file helpers of the project reader and writer. Readers throw ProjectReadError with a
// reason fit for the user.
namespace vantrelle {

// The whole file; refuses files larger than max_size.
std::string read_file_bytes(const QString& path, std::int64_t max_size);

// True when the file ends with a zip end-of-central-directory record (possibly followed by an
// archive comment). Plain JSON text can never hold the record's signature bytes.
bool has_zip_end_record(const QString& path);

}  // namespace vantrelle
