// check and pack driven through the real vantrelle-cli executable.
#include "container_fixtures.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantrelle {
namespace {

using CliRun = test::ProcessRun;

// Runs the real CLI executable through the shared process helper and captures its exit code and
// both output streams.
CliRun cli(const QStringList& args) {
    return test::run_process(QStringLiteral(VANTRELLE_CLI_PATH), args);
}

// Photo paths point into a new folder after packing: only whether there is one is compared.
nlohmann::json without_photo_paths(nlohmann::json value) {
    // Recurses through objects and arrays. Each string image_path becomes "<photo>" when it is
    // non-empty and "" when it is empty, and every other member is recursed into. The value is
    // taken and returned by copy.
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (key == "image_path" && member.is_string()) {
                member = member.get<std::string>().empty() ? "" : "<photo>";
            } else {
                member = without_photo_paths(member);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            item = without_photo_paths(item);
        }
    }
    return value;
}

TEST(ContainerCliTest, PackCheckDumpGivesBackTheState) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::write_file(dir.filePath("photos/ada.png"), "ada"));
    const QString input = dir.filePath("state.json");
    // One photo is written to disk and the other, photos/gone.png, never is. This checks that
    // packing copes with a missing photo instead of failing.
    ASSERT_TRUE(test::write_file(input, R"({
        "language": "Japanese", "row_count": 2, "team_tags": ["QA"], "team_colors": {"QA": "#123456"},
        "devs_list": {"QA": [{"last_name": "Lovelace", "first_name": "Ada", "image_path": "photos/ada.png"},
                             {"last_name": "Gone", "first_name": "G", "image_path": "photos/gone.png"}]},
        "blocks": [{"id": 4, "row": 1, "start": "2026-03-02", "end": "2026-03-06", "text": "ü",
                    "team_tags": ["QA"]}]})"));
    // The out folder is not created beforehand, so a pack that exits 0 and then passes check must
    // have made it.
    const QString output = dir.filePath("out/packed.vt");

    const CliRun pack = cli({"pack", input, output});
    ASSERT_EQ(pack.exit_code, 0) << pack.err;
    const CliRun check = cli({"check", output});
    EXPECT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");

    const CliRun original = cli({"dump", input});
    const CliRun packed = cli({"dump", output});
    ASSERT_EQ(original.exit_code, 0) << original.err;
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    const auto before = nlohmann::json::parse(original.out);
    const auto after = nlohmann::json::parse(packed.out);
    // Apart from where the photos live, the dump of the packed file must match the input's dump
    // field for field, including the block's non-ASCII text.
    EXPECT_EQ(without_photo_paths(after), without_photo_paths(before));
    // The missing photo's path comes back exactly as it was written, not as an empty or rewritten
    // path.
    EXPECT_EQ(after["devs_list"]["QA"][1]["image_path"],
              before["devs_list"]["QA"][1]["image_path"]);
    EXPECT_EQ(after["language"], "Japanese");
}

TEST(ContainerCliTest, FailuresGiveTheReasonAndExitOne) {
    QTemporaryDir dir;
    test::V3Container container;
    // Flips the lowest bit of the fourth payload byte, so the container no longer matches its
    // integrity data and must be refused.
    container.tamper = [](std::string& payload, nlohmann::ordered_json&) { payload[3] ^= 1; };
    const QString bad = dir.filePath("bad.vt");
    ASSERT_TRUE(test::write_file(bad, QByteArray::fromStdString(container.bytes())));

    const CliRun check = cli({"check", bad});
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_NE(check.err.find("Project payload integrity check failed."), std::string::npos);

    // Pack reads its input through the same check, so a damaged container is refused with the same
    // reason instead of being repacked.
    const CliRun pack = cli({"pack", bad, dir.filePath("out.vt")});
    EXPECT_EQ(pack.exit_code, 1);
    EXPECT_NE(pack.err.find("Project payload integrity check failed."), std::string::npos);

    // Missing arguments are usage errors with exit 2: check needs a file, and pack needs both an
    // input and an output.
    EXPECT_EQ(cli({"check"}).exit_code, 2);
    EXPECT_EQ(cli({"pack", bad}).exit_code, 2);
}

}  // namespace
}  // namespace vantrelle
