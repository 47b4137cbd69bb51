/*
 * Checks how the user-data directory is chosen and created. The pure overload takes a platform and
 * an environment snapshot and walks a fixed fallback order for each platform. The no-argument
 * overload reads the running process's environment instead, which only the Linux test exercises.
 * ensure_user_data_dir creates the directory together with any missing parents and reports failure
 * when it cannot.
 */
#include "core/app/user_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "test_support.h"

using namespace vantrelle;

TEST(UserDataDir, FollowsThePlatformRule) {
    using P = UserDataPlatform;
    // The four environment values appear to be, in order, roaming app data, local app data, XDG
    // config home and home; the expected paths in the table bear this order out.
    struct Case {
        const char* name;
        P platform;
        UserDataEnvironment env;
        const char* expected;
    };
    // The rules shown here: Windows tries the first variable, then the second, then home plus
    // "/.vantrelle". Posix tries XDG, then home plus "/.config". Other always uses home plus
    // "/.vantrelle". A trailing separator is dropped before "/" and the app folder are appended,
    // and any backslashes already in the variable are kept as they are.
    const Case cases[] = {
        {"windows appdata",
         P::Windows,
         {"C:\\Users\\ana\\AppData\\Roaming", "C:\\Users\\ana\\AppData\\Local", "", "C:/Users/ana"},
         "C:\\Users\\ana\\AppData\\Roaming/Orvel Softworks/Vantrelle"},
        {"windows local appdata when appdata is empty",
         P::Windows,
         {"", "C:\\Users\\ana\\AppData\\Local", "", "C:/Users/ana"},
         "C:\\Users\\ana\\AppData\\Local/Orvel Softworks/Vantrelle"},
        {"windows trailing separator",
         P::Windows,
         {"D:\\Roaming\\", "", "", "C:/Users/ana"},
         "D:\\Roaming/Orvel Softworks/Vantrelle"},
        {"windows without either variable",
         P::Windows,
         {"", "", "", "C:/Users/ana"},
         "C:/Users/ana/.vantrelle"},
        {"windows ignores xdg",
         P::Windows,
         {"", "", "/xdg", "C:/Users/ana"},
         "C:/Users/ana/.vantrelle"},
        {"posix xdg", P::Posix, {"", "", "/home/ana/cfg", "/home/ana"}, "/home/ana/cfg/vantrelle"},
        {"posix xdg with trailing slash",
         P::Posix,
         {"", "", "/home/ana/cfg/", "/home/ana"},
         "/home/ana/cfg/vantrelle"},
        {"posix empty xdg", P::Posix, {"", "", "", "/home/ana"}, "/home/ana/.config/vantrelle"},
        {"posix ignores appdata",
         P::Posix,
         {"/appdata", "/local", "", "/home/ana"},
         "/home/ana/.config/vantrelle"},
        {"other platform",
         P::Other,
         {"/appdata", "/local", "/xdg", "/home/ana"},
         "/home/ana/.vantrelle"},
    };
    // Streaming the case name labels the failing row, because the loop otherwise reports every
    // failure at the same line.
    for (const auto& c : cases) {
        EXPECT_EQ(get_user_data_dir(c.platform, c.env), QString::fromUtf8(c.expected)) << c.name;
    }
}

#ifdef Q_OS_LINUX
TEST(UserDataDir, ReadsThisProcessEnvironment) {
    // The test main points XDG_CONFIG_HOME into its sandbox.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Asserting first means an unset variable fails clearly, instead of being compared against a
    // bare "/vantrelle".
    ASSERT_FALSE(xdg.isEmpty());
    EXPECT_EQ(get_user_data_dir(), xdg + QStringLiteral("/vantrelle"));
}
#endif

TEST(UserDataDir, EnsureCreatesParentsAndReportsAFileInTheWay) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString nested = tmp.filePath(QStringLiteral("a/b/vantrelle"));
    // Both missing parents "a" and "b" must be created along with the leaf.
    EXPECT_TRUE(ensure_user_data_dir(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(ensure_user_data_dir(nested));  // already there

    const QString blocked = tmp.filePath(QStringLiteral("file"));
    ASSERT_TRUE(test::write_file(blocked, "x"));
    // A regular file at the path counts as failure and is not replaced.
    EXPECT_FALSE(ensure_user_data_dir(blocked));
    // An empty path is refused.
    EXPECT_FALSE(ensure_user_data_dir(QString()));
}
