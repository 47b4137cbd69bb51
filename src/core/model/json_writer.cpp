/*
 * Writes compact JSON text by appending to the caller's string, spelling each value as nlohmann's
 * dump() would. A 256-entry table sorts bytes into plain, escape and multibyte; string() copies an
 * all-plain text at once, checks the rest for well-formed UTF-8, escapes it through escaped(), and
 * sends malformed text to dumped(). value() walks a whole tree with the same calls a caller makes
 * by hand.
 */
#include "core/model/json_writer.h"

#include "core/model/json_read.h"

#include <array>
#include <charconv>

namespace vantrelle {

namespace {

// What a byte of a text needs: nothing (copied), an escape, or a look at the UTF-8 sequence it
// starts.
enum ByteClass : unsigned char { PLAIN = 0, ESCAPE = 1, MULTIBYTE = 2 };

// Control bytes 0x00 to 0x1F, the quote and the backslash need escapes; 0x7F stays plain, as
// dump() leaves it; every byte from 0x80 up is checked as part of a UTF-8 sequence.
constexpr auto BYTE_CLASSES = [] {
    std::array<unsigned char, 256> classes{};
    for (std::size_t c = 0; c < 0x20; ++c) {
        classes[c] = ESCAPE;
    }
    classes['"'] = ESCAPE;
    classes['\\'] = ESCAPE;
    for (std::size_t c = 0x80; c < 0x100; ++c) {
        classes[c] = MULTIBYTE;
    }
    return classes;
}();

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto in = [&](std::size_t k, unsigned char low, unsigned char high) {
        return k < text.size() && byte(k) >= low && byte(k) <= high;
    };
    const unsigned char lead = byte(i);
    // Leads 0xC0 and 0xC1 could only spell overlong two-byte forms, so two-byte leads start at
    // 0xC2. Example: C3 A9 gives 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return in(i + 1, 0x80, 0xBF) ? 2 : 0;
    }
    // After 0xE0 the second byte must be 0xA0 or more (no overlong forms); after 0xED at most
    // 0x9F, so ED A0 80, a surrogate, gives 0.
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    }
    // 0xF0 needs a second byte of 0x90 or more and 0xF4 at most 0x8F, which caps the sequence at
    // U+10FFFF; leads from 0xF5 up fall through to 0.
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    }
    // Lone continuation bytes 0x80 to 0xBF end here too; `in` also turns a sequence cut off by the
    // end of the text into 0.
    return 0;
}

bool is_valid_utf8_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (BYTE_CLASSES[static_cast<unsigned char>(text[i])] != MULTIBYTE) {
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence_length(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

template <typename Number>
void append_number(std::string& out, Number value) {
    // 24 characters hold any int64 or uint64; the longest spelling, INT64_MIN, takes 20.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

}  // namespace

void JsonTextWriter::string(std::string_view text) {
    // Most texts of a project need nothing escaped: one scan, one copy.
    std::size_t i = 0;
    while (i < text.size() && BYTE_CLASSES[static_cast<unsigned char>(text[i])] == PLAIN) {
        ++i;
    }
    if (i == text.size()) {
        out_ += '"';
        out_ += text;
        out_ += '"';
        return;
    }
    // The plain prefix is ASCII and so already valid; only the rest is checked.
    if (!is_valid_utf8_text(text.substr(i))) {
        // dump() replaces or refuses such text in its own way (how much of a broken sequence
        // becomes one replacement character, the index its error names); its own code gives
        // exactly its bytes.
        dumped(nlohmann::json(std::string(text)));
        return;
    }
    out_ += '"';
    out_.append(text.data(), i);
    escaped(text.substr(i));
    out_ += '"';
}

void JsonTextWriter::escaped(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (BYTE_CLASSES[c] != ESCAPE) {
            continue;
        }
        // Copies the pending run before the escape; run then skips past the escaped byte, so each
        // plain stretch, multibyte sequences included, is appended once.
        out_.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default: {
                const char unicode[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0x0F]};
                out_.append(unicode, sizeof unicode);
                break;
            }
        }
    }
    out_.append(text.data() + run, text.size() - run);
}

void JsonTextWriter::integer(std::int64_t value) {
    append_number(out_, value);
}

void JsonTextWriter::unsigned_integer(std::uint64_t value) {
    append_number(out_, value);
}

void JsonTextWriter::date(const QDate& value) {
    int year = 0;
    int month = 0;
    int day = 0;
    value.getDate(&year, &month, &day);
    // The fast path below spells exactly four year digits, so it only takes valid dates with years
    // 0 to 9999.
    if (!value.isValid() || year < 0 || year > 9999) {
        string(iso_date(value));  // the rare spellings (no date, years before 0 or after 9999)
        return;
    }
    // Digits are built one by one: 2024-03-07 gives year digits 2, 0, 2, 4, month 0 and 3, day 0
    // and 7, all inside quotes.
    const char text[] = {'"',
                         static_cast<char>('0' + year / 1000),
                         static_cast<char>('0' + year / 100 % 10),
                         static_cast<char>('0' + year / 10 % 10),
                         static_cast<char>('0' + year % 10),
                         '-',
                         static_cast<char>('0' + month / 10),
                         static_cast<char>('0' + month % 10),
                         '-',
                         static_cast<char>('0' + day / 10),
                         static_cast<char>('0' + day % 10),
                         '"'};
    out_.append(text, sizeof text);
}

void JsonTextWriter::image_path(const std::string& path) {
    if (image_path_map_) {
        string(image_path_map_(path));
    } else {
        string(path);
    }
}

void JsonTextWriter::value(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            null();
            return;
        case nlohmann::json::value_t::boolean:
            boolean(value.get<bool>());
            return;
        case nlohmann::json::value_t::number_integer:
            integer(value.get<std::int64_t>());
            return;
        case nlohmann::json::value_t::number_unsigned:
            unsigned_integer(value.get<std::uint64_t>());
            return;
        case nlohmann::json::value_t::string:
            string(value.get_ref<const std::string&>());
            return;
        case nlohmann::json::value_t::array:
            begin_array();
            for (const auto& item : value) {
                // element() puts a comma before every item but the first, since separate() sees
                // the '[' just written.
                element();
                this->value(item);
            }
            end_array();
            return;
        case nlohmann::json::value_t::object:
            // The tree's members are kept sorted by their bytes, as dump() writes them.
            begin_object();
            for (const auto& [name, member] : value.get_ref<const nlohmann::json::object_t&>()) {
                text_key(name);
                // Only string members named image_path are mapped, and only when a map is set; any
                // other image_path member is written by value() as usual.
                if (image_path_map_ && member.is_string() && name == "image_path") {
                    image_path(member.get_ref<const std::string&>());
                } else {
                    this->value(member);
                }
            }
            end_object();
            return;
        // Floating-point numbers, binary and discarded values leave the switch and go to dumped().
        case nlohmann::json::value_t::number_float:
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            break;
    }
    dumped(value);
}

// Choosing the handler from invalid_ makes replace and refuse act on this value exactly as a plain
// dump of it would.
void JsonTextWriter::dumped(const nlohmann::json& value) {
    // Numbers with a fraction (their shortest round-trip spelling) and the kinds a state never
    // holds: dump()'s own code.
    out_ += value.dump(-1, ' ', false,
                       invalid_ == InvalidUtf8::replace ? nlohmann::json::error_handler_t::replace
                                                        : nlohmann::json::error_handler_t::strict);
}

}  // namespace vantrelle
