/*
 * Turns loosely typed JSON values into plain results (whole numbers, truthiness, text, ISO dates,
 * hex colors), answering nullopt, false or empty text where a value does not fit. The integer
 * readers go through read_int, which hands strings to parse_decimal after trimmed strips the
 * surrounding space. read_text and object_or_empty call json_depth_within first, so nesting beyond
 * MAX_OPAQUE_JSON_DEPTH yields empty text or an empty object.
 */
#include "core/model/json_read.h"

#include "core/model/constants.h"
#include "core/text/hex.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vantrelle {

namespace {

// Accepts an optional sign followed by decimal digits only; leading zeros are fine, while "", "+",
// "1.5" and "1e3" give nullopt. Example: " -42 " trims to "-42" and accumulates 0, -4, -42.
std::optional<std::int64_t> parse_decimal(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that INT64_MIN is reachable without overflow.
    std::int64_t value = 0;
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // (min + digit) / 10 truncates toward zero, so this is exactly the test value * 10 - digit
        // < min. Example: after "922337203685477580" value is -922337203685477580; digit 8 gives
        // the same bound, so the step lands on min, while digit 9 gives -922337203685477579 and
        // fails.
        if (value < (min + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    // A positive text that reached min is 2^63, one past the largest int64, so it is rejected
    // rather than negated into overflow.
    if (!negative) {
        if (value == min) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

}  // namespace

// Booleans fall to the default case, so true does not read as 1.
std::optional<std::int64_t> read_int(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::number_integer:
            return value.get<std::int64_t>();
        // Values from 2^63 up do not fit.
        case nlohmann::json::value_t::number_unsigned: {
            const auto raw = value.get<std::uint64_t>();
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(raw);
        }
        case nlohmann::json::value_t::number_float: {
            const double raw = value.get<double>();
            // 2^63 is exactly representable; anything at or beyond it does not fit.
            if (!std::isfinite(raw) || raw >= 9223372036854775808.0 || raw < -9223372036854775808.0) {
                return std::nullopt;
            }
            // Truncation cuts toward zero: 2.9 gives 2 and -2.9 gives -2; -2^63 itself passes the
            // range test and converts exactly.
            return static_cast<std::int64_t>(std::trunc(raw));
        }
        // Only integer spellings convert: the text "3.0" gives nullopt, though the number 3.0
        // reads as 3.
        case nlohmann::json::value_t::string:
            return parse_decimal(value.get_ref<const std::string&>());
        default:
            return std::nullopt;
    }
}

std::optional<int> read_int32(const nlohmann::json& value) {
    const auto wide = read_int(value);
    if (!wide || *wide > std::numeric_limits<int>::max() || *wide < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(*wide);
}

bool read_truthy(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return false;
        case nlohmann::json::value_t::boolean:
            return value.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case nlohmann::json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case nlohmann::json::value_t::number_float:
            return value.get<double>() != 0.0;
        case nlohmann::json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object:
            return !value.empty();
        default:
            return false;
    }
}

std::string read_text(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    // Checked before dump(), which recurses through the tree; invalid UTF-8 inside an array or
    // object becomes replacement characters rather than an exception.
    if (!json_depth_within(value, MAX_OPAQUE_JSON_DEPTH)) {
        return {};
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string read_path_text(const nlohmann::json& value) {
    std::string text = read_text(value);
    if (text.find('\0') != std::string::npos) {
        return {};
    }
    return text;
}

std::string trimmed(const std::string& text) {
    // Fast path: plain ASCII with nothing to trim is by far the common case.
    auto is_ascii_space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (text.empty() || (!is_ascii_space(text.front()) && !is_ascii_space(text.back()) &&
                         static_cast<unsigned char>(text.front()) < 0x80 &&
                         static_cast<unsigned char>(text.back()) < 0x80)) {
        return text;
    }
    // An end byte of 0x80 or above may begin a non-ASCII space character, so such texts go through
    // QString, which decodes them as UTF-8 and trims Unicode white space.
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Exactly ten characters with dashes at offsets 4 and 7 and digits elsewhere; "2024-1-05" and "
// 2024-01-05" are rejected.
std::optional<QDate> parse_iso_date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    auto digits = [&](std::size_t from, std::size_t count) -> int {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    // Year 0000 is refused here; month and day ranges are left to QDate, so "2023-02-30" and
    // "2023-13-01" fail isValid while "2024-02-29" passes.
    if (year < 1 || month < 0 || day < 0) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

std::optional<QDate> parse_iso_date(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return parse_iso_date(value.get_ref<const std::string&>());
}

std::string iso_date(const QDate& date) {
    char buffer[16];
    const int year = date.year();
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, date.month(), date.day());
    return buffer;
}

bool is_hex_color(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (std::size_t i = 1; i < 7; ++i) {
        if (hex_digit_value(text[i]) < 0) {
            return false;
        }
    }
    return true;
}

bool is_hex_color(const nlohmann::json& value) {
    return value.is_string() && is_hex_color(value.get_ref<const std::string&>());
}

// Walks the tree with an explicit stack of (node, depth) pairs, the outermost container counting
// as level one. With max_depth 1, [1,2] passes but [[1]] fails, its inner array needing level 2. A
// scalar root always passes; max_depth 0 rejects any array or object.
bool json_depth_within(const nlohmann::json& value, int max_depth) {
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) {
            continue;
        }
        if (depth + 1 > max_depth) {
            return false;
        }
        for (const auto& child : *node) {
            if (child.is_structured()) {
                pending.emplace_back(&child, depth + 1);
            }
        }
    }
    return true;
}

nlohmann::json object_or_empty(const nlohmann::json& value) {
    if (value.is_object() && json_depth_within(value, MAX_OPAQUE_JSON_DEPTH)) {
        return value;
    }
    return nlohmann::json::object();
}

}  // namespace vantrelle
