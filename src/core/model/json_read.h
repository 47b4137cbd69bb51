#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Readers for values taken from files. Nothing read from a file is trusted: each reader either
// produces a usable value or says it could not, and never throws.
namespace vantrelle {

// A whole number: an integer, a finite number (cut toward zero) or a text holding an optionally
// signed decimal integer with blanks around it. Booleans, and values outside 64 bits, are not.
std::optional<std::int64_t> read_int(const nlohmann::json& value);

// The same, limited to int; larger values are not readable.
std::optional<int> read_int32(const nlohmann::json& value);

// Truthiness: false, null, 0, 0.0, "", [] and {} are false; everything else is true.
bool read_truthy(const nlohmann::json& value);

// Any value as text: a text as it is, null as "", other scalars in their JSON spelling, arrays and
// objects as compact JSON.
std::string read_text(const nlohmann::json& value);

// A text that names a file (a photo, a linked project, a followed workspace). A name holding a NUL
// character names no file: the C library and Qt would cut it there and reach another file, so it
// reads as empty text.
std::string read_path_text(const nlohmann::json& value);

// Text trimmed of surrounding white space (Unicode-aware).
std::string trimmed(const std::string& text);
std::string lower(const std::string& text);

// A calendar date written as YYYY-MM-DD.
std::optional<QDate> parse_iso_date(const nlohmann::json& value);
std::optional<QDate> parse_iso_date(const std::string& text);
std::string iso_date(const QDate& date);

// "#" followed by six hexadecimal digits.
bool is_hex_color(const nlohmann::json& value);
bool is_hex_color(const std::string& text);

// True when no array or object in value is nested deeper than max_depth (checked without
// recursion, so a hostile value cannot exhaust the stack here).
bool json_depth_within(const nlohmann::json& value, int max_depth);

// value when it is an object (and not absurdly deep); an empty object otherwise.
nlohmann::json object_or_empty(const nlohmann::json& value);

// UTF-8 on both sides.
inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string to_std(const QString& text) { return text.toStdString(); }

}  // namespace vantrelle
