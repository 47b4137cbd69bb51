/*
 * Turns the hexadecimal key given by the build into bytes at compile time and hands them out as a
 * view of a constant array.
 */
#include "core/container/project_integrity_key.h"

#include "core/container/project_container_constants.h"
#include "core/text/hex.h"

#include <array>

// The key arrives as hexadecimal text through a compile definition set on this file only.
#ifndef VANTRELLE_PROJECT_INTEGRITY_KEY_HEX
#error "VANTRELLE_PROJECT_INTEGRITY_KEY_HEX must be defined by the build"
#endif

namespace vantrelle {

namespace {

// A throw reached during constant evaluation makes the program ill-formed, so a non-hex digit or a
// wrong length stops the build instead of failing at run time.
consteval int hex_value(char c) {
    const int value = hex_digit_value(c);
    if (value < 0) {
        throw "the project integrity key must be hexadecimal";
    }
    return value;
}

consteval std::array<char, PROJECT_INTEGRITY_KEY_SIZE> decode_key(std::string_view hex) {
    if (hex.size() != 2 * PROJECT_INTEGRITY_KEY_SIZE) {
        throw "the project integrity key must be 33 bytes (66 hexadecimal digits)";
    }
    std::array<char, PROJECT_INTEGRITY_KEY_SIZE> key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Each pair of digits makes one byte, high digit first.
        key[i] = static_cast<char>(hex_value(hex[2 * i]) * 16 + hex_value(hex[2 * i + 1]));
    }
    return key;
}

constexpr auto KEY = decode_key(VANTRELLE_PROJECT_INTEGRITY_KEY_HEX);

}  // namespace

std::string_view project_integrity_key() {
    return {KEY.data(), KEY.size()};
}

}  // namespace vantrelle
