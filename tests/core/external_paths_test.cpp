/*
 * Tests how paths of external files are converted between the project-relative form that is stored
 * and the absolute form that is used, and how a stored list is cleaned. The conversion collapses
 * "." and ".." and keeps relative input as it is. Cleaning keeps one entry per file on disk, in
 * order of first appearance, and returns nothing for input that is not a JSON array.
 */
#include "core/external/external_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;
using vantrelle::test::j;

TEST(ExternalPaths, StoredFormIsRelativeToTheProjectFolder) {
    struct Case {
        const char* path;
        const char* base;
        const char* stored;
    };
    // An absolute path under the base becomes a bare name, one beside it gets "../", and "./x/.."
    // collapses away before the relative form is taken.
    const Case cases[] = {
        {"other.vt", "/work/a", "other.vt"},
        {"../b/other.vt", "/work/a", "../b/other.vt"},
        {"/work/a/other.vt", "/work/a", "other.vt"},
        {"/work/b/sub/other.vt", "/work/a", "../b/sub/other.vt"},
        {"/work/a/./x/../other.vt", "/work/a", "other.vt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_external_file_storage_path(QString::fromUtf8(c.path), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.stored))
            << c.path;
    }
    EXPECT_EQ(resolve_external_file_path(QStringLiteral("../b/x.vt"), QStringLiteral("/work/a")),
              QStringLiteral("/work/b/x.vt"));
    EXPECT_EQ(resolve_external_file_path(QStringLiteral("/abs/x.vt"), QStringLiteral("/work/a")),
              QStringLiteral("/abs/x.vt"));
}

TEST(ExternalPaths, SameFileThroughALinkOrAnotherSpellingIsOneEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("files/Other.vt"));
    ASSERT_TRUE(test::write_file(real, "{}"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("files")), dir.filePath(QStringLiteral("alias"))));
    const QString base = dir.filePath(QStringLiteral("project"));
    QDir().mkpath(base);
    // "../alias/Other.vt" reaches the same file through the symbolic link and "other.VT" differs
    // only in case; both are dropped in favour of the first spelling. "new.vt" does not exist yet
    // and is still kept.
    const auto files = sanitize_external_files(
        j(R"(["../files/Other.vt", "../alias/Other.vt", "../files/other.VT", "../files/new.vt"])"), base);
    EXPECT_EQ(files, (std::vector<std::string>{"../files/Other.vt", "../files/new.vt"}));
    EXPECT_TRUE(sanitize_external_files(j("\"a.vt\""), base).empty()) << "not a list";
}
