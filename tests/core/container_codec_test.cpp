// The fast pieces of the container codec against their plain definitions: the keystream, strict
// Base64, and the envelope reader's shortcut for the writer's own form against the full parse.
#include "container_fixtures.h"
#include "core/container/project_codec.h"
#include "core/container/project_envelope.h"
#include "core/container/project_integrity_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrelle {
namespace {

// Builds deterministic, non-repeating bytes with byte i = (i*131 + 7) mod 256. For example, i = 0,
// 1, 2 give 7, 138, 13.
std::string pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(i * 131 + 7);
    }
    return data;
}

TEST(ProjectKeystreamTest, EveryPieceEqualsTheDefinition) {
    // The cases label this size as the end of the keystream that is kept. Positions just before it
    // and beyond it test both sides of that boundary.
    constexpr std::uint64_t CACHE_END = PROJECT_ARCHIVE_MAX_ENTRY_SIZE;
    struct Case {
        std::uint64_t position;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {0, 0},
        {0, 1},
        {0, 31},
        {0, 33},
        {5, 3},
        {31, 2},
        {33, 100},
        {1000, 7},
        {8190, 20},             // block 255 into 256: the index has more than one byte
        {CACHE_END - 40, 100},  // across the end of what is kept
        {CACHE_END + 3, 70},    // beyond it
    };
    // Xoring in place from a given stream position must equal xoring with the definition's
    // keystream for the same position and length. At position 0, the whole-string helper must give
    // the same result.
    for (const auto& [position, size] : cases) {
        SCOPED_TRACE(std::to_string(position) + "+" + std::to_string(size));
        const std::string data = pattern(size);
        std::string scrambled = data;
        xor_project_payload_in_place(scrambled.data(), scrambled.size(), position);
        const std::string stream = test::keystream_by_definition(position, size);
        std::string expected = data;
        for (std::size_t i = 0; i < size; ++i) {
            expected[i] = static_cast<char>(expected[i] ^ stream[i]);
        }
        EXPECT_EQ(scrambled, expected);
        if (position == 0) {
            EXPECT_EQ(xor_project_payload(data), expected);
        }
    }

    // The block form takes a block index and a count of 32-byte blocks. Blocks 255 to 257 are
    // therefore bytes 8160 to 8255 of the stream, where the block index first needs more than one
    // byte.
    std::string blocks(3 * 32, '\0');
    generate_project_keystream(255, 3, reinterpret_cast<unsigned char*>(blocks.data()));
    EXPECT_EQ(blocks, test::keystream_by_definition(255 * 32, 3 * 32));
}

// Strict Base64 as a plain bit accumulator: a length that is a multiple of four, one or two
// padding characters only at the end, every other character of the alphabet.
std::optional<std::string> base64_by_definition(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // At most two trailing '=' are counted as padding. In a group ending "===", the third '=' is
    // left among the data characters, where the alphabet lookup fails and the text is refused.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // Each data character adds 6 bits, and a byte is emitted as soon as 8 have gathered. Four
    // characters make 24 bits and three bytes. With two '=' only 12 bits arrive, giving one byte
    // and 4 leftover bits, which are dropped whether or not they are zero.
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        const auto value = alphabet.find(text[i]);
        if (value == std::string::npos) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

TEST(ProjectCodecTest, StrictBase64MatchesItsDefinitionOnEveryShortText) {
    // Every group of four of these characters: alphabet (both ends and the last two), padding,
    // foreign ones. As the last group it is alone and behind a valid or a broken group.
    const std::string characters = "AQz9+/=\n*\"\\";
    // Eleven characters give 11^4 = 14641 groups, so every combination of alphabet, padding and
    // foreign character in each of the four places is tried.
    std::vector<std::string> groups;
    for (char c0 : characters) {
        for (char c1 : characters) {
            for (char c2 : characters) {
                for (char c3 : characters) {
                    groups.push_back({c0, c1, c2, c3});
                }
            }
        }
    }
    // The prefixes are no group, one well-formed group, one with '=' in the middle and one with a
    // foreign '*'. This checks whether an earlier bad group is caught before the last group is
    // read. ASSERT_EQ ends the test at the first mismatch.
    for (const std::string prefix : {"", "QUJD", "Q=JD", "QU*D"}) {
        for (const std::string& group : groups) {
            const std::string text = prefix + group;
            ASSERT_EQ(decode_base64_strict(text), base64_by_definition(text)) << text;
        }
    }
    // These lengths of 1, 3, 5 and 7 are not multiples of four, so they must be refused even
    // though every character is in the alphabet.
    for (const std::string text : {"Q", "QQ=", "QUJDQ", "QUJDQUJ"}) {
        EXPECT_EQ(decode_base64_strict(text), std::nullopt) << text;
    }
    const std::string all = pattern(1000);
    // Lengths 990 to 1000 cover every remainder of division by three. The endings with no padding,
    // one '=' and two '=' are each checked against the predicted size and decoded back.
    for (std::size_t n = 990; n <= 1000; ++n) {
        const std::string encoded = encode_base64(all.substr(0, n));
        EXPECT_EQ(encoded.size(), base64_encoded_size(n));
        EXPECT_EQ(decode_base64_strict(encoded), all.substr(0, n));
    }
}

// The outcome of reading an envelope: the result, or the reason it was refused.
struct EnvelopeOutcome {
    std::optional<ProjectEnvelope> envelope;
    std::string reason;
};

// Turns a thrown refusal into its message, so that two parsing modes can be compared by value,
// down to the exact wording of the error.
EnvelopeOutcome read_envelope(const std::string& text, EnvelopeParsing parsing) {
    EnvelopeOutcome outcome;
    try {
        outcome.envelope = read_project_envelope(text, parsing);
    } catch (const std::exception& error) {
        outcome.reason = error.what();
    }
    return outcome;
}

// Wraps depth nested objects as the project. For example, depth 2 gives
// {"assets":{},"project":{"a":{"a":1}}}, with the envelope's own object around it.
std::string nested_project(int depth) {
    std::string text = R"({"assets":{},"project":)";
    for (int i = 0; i < depth; ++i) {
        text += R"({"a":)";
    }
    text += "1";
    for (int i = 0; i < depth; ++i) {
        text += "}";
    }
    return text + "}";
}

// Collects what an envelope hands over; with fail_at, refuses that asset as a full disk would.
class RecordingSink : public EnvelopeAssetSink {
public:
    // fail_at counts add calls from zero. Because added_ is compared before it is incremented,
    // fail_at 0 throws on the very first asset, and the SIZE_MAX default is never reached in these
    // tests.
    explicit RecordingSink(std::size_t fail_at = SIZE_MAX) : fail_at_(fail_at) {}
    void add(const std::string& name, std::string_view bytes) override {
        if (added_++ == fail_at_) {
            throw std::runtime_error("cannot unpack " + name);
        }
        assets.emplace(name, std::string(bytes));
    }
    // Empties what was collected and restarts the call count, so assets received before a refusal
    // do not stay behind.
    void discard() override {
        assets.clear();
        added_ = 0;
    }
    std::map<std::string, std::string> assets;

private:
    std::size_t fail_at_;
    std::size_t added_ = 0;
};

TEST(ProjectEnvelopeTest, ShortcutAndFullParseAgreeOnTrickyTexts) {
    const std::string a = R"("assets/a.png":"QUJD")";
    const std::string b = R"("assets/b.png":"QQ==")";
    // Each text differs from the first case's compact layout in one way. The differences cover
    // order, blanks, escapes, duplicates, extra members, wrong types, bad Base64 or names, and
    // broken or overly deep JSON, so each point where a shortcut could bail out is tested.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"writer's form", "{\"assets\":{" + a + "," + b + R"(},"project":{"x":[1,2.5,"é"]}})"},
        {"no assets", R"({"assets":{},"project":{}})"},
        {"assets missing", R"({"project":{}})"},
        {"duplicate name, the last valid",
         R"({"assets":{"assets/a.png":"!!!!","assets/a.png":"QQ=="},"project":{}})"},
        {"duplicate name, both valid",
         R"({"assets":{"assets/a.png":"QUJD","assets/a.png":"QQ=="},"project":{}})"},
        {"duplicate name, the last broken",
         R"({"assets":{"assets/a.png":"QQ==","assets/a.png":"!!!!"},"project":{}})"},
        {"names out of order", "{\"assets\":{" + b + "," + a + R"(},"project":{}})"},
        {"escaped slash in Base64", R"({"assets":{"assets/a.png":"QU\/D"},"project":{}})"},
        {"escaped quote in Base64", R"({"assets":{"assets/a.png":"QQ\"=="},"project":{}})"},
        {"escaped name", R"({"assets":{"assets\/a.png":"QUJD"},"project":{}})"},
        {"unicode escape in name", R"({"assets":{"assets/\u00e9.png":"QUJD"},"project":{}})"},
        {"non-ASCII name", R"({"assets":{"assets/é.png":"QUJD"},"project":{}})"},
        {"control character in name", "{\"assets\":{\"assets/\ta.png\":\"QUJD\"},\"project\":{}}"},
        {"blanks", R"({ "assets" : { "assets/a.png" : "QUJD" } , "project" : { } })"},
        {"blank after project", R"({"assets":{},"project":{} })"},
        {"byte order mark first", "\xEF\xBB\xBF{\"assets\":{},\"project\":{}}"},
        {"byte order mark before project", "{\"assets\":{},\"project\":\xEF\xBB\xBF{}}"},
        {"project twice", R"({"assets":{},"project":{"a":1},"project":{"b":2}})"},
        {"member after project", R"({"assets":{},"project":{},"zzz":{}})"},
        {"member between", R"({"assets":{},"extra":1,"project":{}})"},
        {"project first", R"({"project":{},"assets":{"assets/a.png":"QUJD"}})"},
        {"closing brace too many", R"({"assets":{},"project":{}}})"},
        {"text after the end", R"({"assets":{},"project":{}}x)"},
        {"cut short", R"({"assets":{"assets/a.png":"QQ==)"},
        {"project a list", R"({"assets":{},"project":[]})"},
        {"assets a list", R"({"assets":[],"project":{}})"},
        {"envelope a list", "[1,2]"},
        {"empty text", ""},
        {"asset outside assets/", R"({"assets":{"photos/a.png":"QQ=="},"project":{}})"},
        {"asset climbing out", R"({"assets":{"assets/../x":"QQ=="},"project":{}})"},
        {"asset name with a colon", R"({"assets":{"assets/c:x":"QQ=="},"project":{}})"},
        {"asset value a number", R"({"assets":{"assets/a.png":5},"project":{}})"},
        {"Base64 without padding", R"({"assets":{"assets/a.png":"QQ"},"project":{}})"},
        {"Base64 with a line break", R"({"assets":{"assets/a.png":"QUJD\nQUJD"},"project":{}})"},
        {"Base64 with padding inside", R"({"assets":{"assets/a.png":"QQ==QUJD"},"project":{}})"},
        {"empty Base64", R"({"assets":{"assets/a.png":""},"project":{}})"},
        {"project not UTF-8", "{\"assets\":{},\"project\":{\"a\":\"\xC3\x28\"}}"},
        {"project nested to the limit", nested_project(511)},
        {"project nested past the limit", nested_project(512)},
        {"project with a broken number", R"({"assets":{},"project":{"a":01}})"},
        {"number too large", R"({"assets":{},"project":{"a":1e400}})"},
        // Found by the envelope fuzzer: the JSON library stops at a NUL byte.
        {"NUL after the project", std::string("{\"assets\":{},\"project\":{\"a\":1}\n\0x}}", 35)},
        {"NUL inside a string", std::string("{\"assets\":{},\"project\":{\"a\":\"\0\"}}", 33)},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        const EnvelopeOutcome fast = read_envelope(text, EnvelopeParsing::fast_when_possible);
        const EnvelopeOutcome full = read_envelope(text, EnvelopeParsing::full_only);
        // Both modes must refuse with the identical message, so falling back from the shortcut to
        // the full parse never changes what the user is told.
        EXPECT_EQ(fast.reason, full.reason);
        // ASSERT_EQ inside the loop returns from the whole test, so a disagreement about success
        // stops all remaining cases.
        ASSERT_EQ(fast.envelope.has_value(), full.envelope.has_value());
        if (fast.envelope) {
            EXPECT_EQ(fast.envelope->project, full.envelope->project);
            EXPECT_EQ(fast.envelope->assets, full.envelope->assets);
        }
        // Handing the assets over (on another thread for the writer's form) changes nothing.
        RecordingSink sink;
        std::string reason;
        try {
            // This overload returns only the project and hands each asset to the sink. Its project
            // and the assets collected must equal the full parse's, and any refusal must carry the
            // same message.
            const nlohmann::json project = read_project_envelope(text, sink);
            ASSERT_TRUE(full.envelope);
            EXPECT_EQ(project, full.envelope->project);
            EXPECT_EQ(sink.assets, full.envelope->assets);
        } catch (const std::exception& error) {
            reason = error.what();
        }
        EXPECT_EQ(reason, full.reason);
        // A sink that fails is heard only when the envelope itself is good.
        RecordingSink failing(0);
        reason.clear();
        try {
            read_project_envelope(text, failing);
        } catch (const std::exception& error) {
            reason = error.what();
        }
        // With a sink that throws on its first asset, a good envelope that has assets must fail
        // with the sink's message naming the first asset of the full parse's collection. A refused
        // envelope, such as the duplicate whose last copy is broken, reports its own reason
        // instead.
        const bool has_assets = full.envelope && !full.envelope->assets.empty();
        EXPECT_EQ(reason, has_assets ? "cannot unpack " + full.envelope->assets.begin()->first
                                     : full.reason);
    }
    // The cases above reach both outcomes.
    EXPECT_TRUE(read_envelope(cases[0].second, EnvelopeParsing::full_only).envelope);
    EXPECT_EQ(read_envelope(cases[0].second, EnvelopeParsing::full_only).envelope->assets.size(),
              2u);
}

}  // namespace
}  // namespace vantrelle
