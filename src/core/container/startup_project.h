#pragma once

#include <QString>

#include <string>
#include <string_view>

// The start-up error path needs only the last project's language, and must work when the rest of
// the program could not start: these helpers read it without the reader's checks or caches.
namespace vantrelle {

// The keystream, then inflation (bounded like the reader's, so a hostile file cannot exhaust
// memory here either). Throws on data that does not decode.
std::string decode_startup_project_payload(std::string_view payload);

// The language named by the project file at path, in any of the three forms; "English" when the
// file cannot be read or names no known language.
std::string read_startup_project_language(const QString& path);

}  // namespace vantrelle
