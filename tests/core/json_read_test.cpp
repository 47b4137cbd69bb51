/*
 * Tests `read_int`, which yields a 64-bit integer from a JSON number or numeric text, and no value
 * for anything else.
 */
#include "core/model/json_read.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

TEST(ReadInt, AcceptsWholeNumbersInTheirUsualSpellings) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> expected;
    };
    // Numbers truncate toward zero, and text may carry surrounding spaces and a sign. Values
    // beyond the int64 range, fractional or hexadecimal text, empty text and non-numeric JSON
    // types give no value.
    const Case cases[] = {
        {"7", 7},
        {"-3", -3},
        {"7.9", 7},
        {"-7.9", -7},
        {"\" 12 \"", 12},
        {"\"+4\"", 4},
        {"\"-0\"", 0},
        {"\"9223372036854775807\"", INT64_MAX},
        {"\"-9223372036854775808\"", INT64_MIN},
        {"\"9223372036854775808\"", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"\"7.5\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"-\"", std::nullopt},
        {"\"0x10\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    // Each case's JSON is printed with a mismatch, so a failing spelling can be found in the
    // table.
    for (const auto& c : cases) {
        EXPECT_EQ(read_int(j(c.json)), c.expected) << c.json;
    }
}
