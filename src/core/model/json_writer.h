#pragma once

#include <QDate>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Compact JSON text written straight into one string, byte for byte as nlohmann's dump() with no
// indentation and ensure_ascii off writes it: the same escapes (lower-case \u00xx for control
// characters, nothing else escaped, non-ASCII as itself), the same numbers, and members in the
// order the caller writes them, which must be the order of their UTF-8 bytes for the text to
// match a dumped tree. Building a tree only to dump it costs more than the dump itself.
namespace vantrelle {

class JsonTextWriter {
public:
    // What becomes of text that is not UTF-8 (no file can hold it): replaced by U+FFFD, as
    // dump() with error_handler_t::replace does, or refused with the type_error dump() throws
    // with error_handler_t::strict.
    enum class InvalidUtf8 { replace, refuse };

    explicit JsonTextWriter(std::string& out, InvalidUtf8 invalid = InvalidUtf8::replace)
        : out_(out), invalid_(invalid) {}

    // Every string member named "image_path", at any depth of a tree written with value() and
    // wherever the caller writes one with image_path(), is written as map's answer. Empty means
    // as it is.
    void set_image_path_map(std::function<std::string(const std::string&)> map) {
        image_path_map_ = std::move(map);
    }

    void begin_object() { out_ += '{'; }
    void end_object() { out_ += '}'; }
    void begin_array() { out_ += '['; }
    void end_array() { out_ += ']'; }

    // A member name that needs no escaping (the program's own keys), with the comma before it
    // when it is not the first member.
    void key(std::string_view name) {
        separate('{');
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    // A member name from the data (team names): escaped as any text.
    void text_key(std::string_view name) {
        separate('{');
        string(name);
        out_ += ':';
    }
    // Before each array element.
    void element() { separate('['); }

    void string(std::string_view text);
    void integer(std::int64_t value);
    void unsigned_integer(std::uint64_t value);
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    void null() { out_ += "null"; }
    // A calendar date as YYYY-MM-DD, as iso_date spells it.
    void date(const QDate& value);
    // A path member's value, through the image path map.
    void image_path(const std::string& path);
    // Any tree, as dump() writes it.
    void value(const nlohmann::json& value);

private:
    // A comma unless the container just opened with `open`.
    void separate(char open) {
        if (out_.back() != open) {
            out_ += ',';
        }
    }
    // Valid UTF-8 holding bytes to escape, without its quotes.
    void escaped(std::string_view text);
    void dumped(const nlohmann::json& value);

    std::string& out_;
    InvalidUtf8 invalid_;
    std::function<std::string(const std::string&)> image_path_map_;
};

}  // namespace vantrelle
