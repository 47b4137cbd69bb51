/*
 * Checks how crash and error reports are written to the support log. build_support_log_entry turns
 * a SupportLogEntryInfo and a traceback into a fixed sequence of header lines.
 * sanitize_support_log_text swaps known folders for placeholder labels. combine_support_log
 * appends entries to existing log bytes and trims the result to SUPPORT_LOG_MAX_BYTES behind a
 * truncation marker, and append_support_log writes that to the file at get_support_log_path. The
 * helpers build expected lines and entries of exact byte sizes, so the cap arithmetic is checked
 * to the byte, and a death test checks the entry the fatal signal handler writes.
 */
#include "core/app/support_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

#include "core/app/editions.h"
#include "core/app/fatal_signal_log.h"
#include "core/app/stack_trace.h"
#include "test_support.h"

using namespace vantrelle;

namespace {

// The log's line naming the program, with the version the program reports.
QString app_line(const char* edition) {
    // Mirrors the app line the entry builder writes: the edition name, a space, then the program's
    // own version, so no test hard-codes a version.
    return QStringLiteral("app: Vantrelle ") + QString::fromLatin1(edition) + u' ' +
           QString::fromLatin1(APP_VERSION.data(), static_cast<qsizetype>(APP_VERSION.size()));
}

QString separator() {
    return QString::fromLatin1(SUPPORT_LOG_SEPARATOR.data());
}

// Fixed values for every header field. The 250 ms in the timestamp lets the first test check that
// milliseconds are dropped, and an empty project path means no project is loaded.
SupportLogEntryInfo sample_info(const QString& project_path = {}) {
    SupportLogEntryInfo info;
    info.timestamp = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7, 250));
    info.edition = EDITOR_EDITION;
    info.context = SUPPORT_LOG_CONTEXT_EVENT_LOOP;
    info.runtime = QStringLiteral("runtime: Qt 6.4.2");
    info.platform = QStringLiteral("linux-x86_64");
    info.project_path = project_path;
    return info;
}

// An entry of exactly `size` bytes once appended (the entry, then its extra line break).
QString entry_of_size(qsizetype size) {
    const QString head = separator() + QStringLiteral("\ntraceback:\n");
    // Example: for 100000 bytes, the head is 72 separator bytes plus 12 for the traceback line, so
    // the filler is 99914. The string is then 99999 bytes, and combining adds the last one.
    const qsizetype filler = size - head.toUtf8().size() - 2;  // trailing "\n" + appended "\n"
    return head + QString(filler, u'x') + u'\n';
}

int count_entries(const QByteArray& log) {
    // Counts entries as lines that equal the separator exactly; a traceback line equal to it would
    // be counted as well.
    return static_cast<int>(QString::fromUtf8(log).split(u'\n').count(separator()));
}

}  // namespace

TEST(SupportLogEntry, HeaderLinesInOrderThenTrimmedTracebackAndEmptyLine) {
    // The traceback ends in two spaces and two line breaks. Trailing spaces on each line and
    // trailing blank lines are removed, and the entry ends in one line break, which is why
    // splitting yields a final empty string.
    const QString entry = build_support_log_entry(
        sample_info(), QStringLiteral("std::runtime_error: broken\n#0 frame  \n\n"));
    const QStringList lines = entry.split(u'\n');
    const QStringList expected = {
        separator(),
        QStringLiteral("timestamp: 2026-03-09T14:05:07"),
        app_line("Editor"),
        QStringLiteral("context: event_loop"),
        QStringLiteral("runtime: Qt 6.4.2"),
        QStringLiteral("platform: linux-x86_64"),
        QStringLiteral("project_loaded: no"),
        QStringLiteral("project_extension: none"),
        QStringLiteral("traceback:"),
        QStringLiteral("std::runtime_error: broken"),
        QStringLiteral("#0 frame"),
        QString(),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(separator().size(), 72);
}

TEST(SupportLogEntry, EditionAndProjectLines) {
    struct Case {
        Edition edition;
        const char* project;
        const char* app_edition;
        const char* loaded_line;
        const char* extension_line;
    };
    // The extension is lower-cased and only the last suffix counts, so .Vantrelle.JSON gives
    // .json, and no suffix gives none. project_loaded follows whether the path is empty.
    const Case cases[] = {
        {READER_EDITION, "", "Reader", "project_loaded: no",
         "project_extension: none"},
        {EDITOR_EDITION, "/plans/Roadmap.VT", "Editor", "project_loaded: yes",
         "project_extension: .vt"},
        {EDITOR_EDITION, "/plans/old.Vantrelle.JSON", "Editor",
         "project_loaded: yes", "project_extension: .json"},
        {EDITOR_EDITION, "/plans/noextension", "Editor", "project_loaded: yes",
         "project_extension: none"},
    };
    for (const Case& c : cases) {
        SupportLogEntryInfo info = sample_info(QString::fromUtf8(c.project));
        info.edition = c.edition;
        const QStringList lines = build_support_log_entry(info, QStringLiteral("x")).split(u'\n');
        EXPECT_EQ(lines.at(2), app_line(c.app_edition)) << c.project;
        EXPECT_EQ(lines.at(6), QString::fromUtf8(c.loaded_line)) << c.project;
        EXPECT_EQ(lines.at(7), QString::fromUtf8(c.extension_line)) << c.project;
    }
}

TEST(SupportLogSanitize, InnerFoldersKeepTheirOwnLabels) {
    SupportLogPaths paths;
    paths.home_dir = QStringLiteral("/home/ada");
    paths.data_dir = QStringLiteral("/home/ada/.config/vantrelle");
    paths.install_dir = QStringLiteral("/opt/vantrelle/bin");
    paths.project_folder = QStringLiteral("/home/ada/plans");
    const QString text = QStringLiteral(
        "/home/ada/plans/roadmap.vt\n/home/ada/.config/vantrelle/vantrelle_prefs.json\n"
        "/opt/vantrelle/bin/vantrelle\n/home/ada/notes.txt");
    // The project folder and the data folder both lie inside the home folder yet keep their own
    // labels, so the more specific paths win over home.
    EXPECT_EQ(sanitize_support_log_text(text, paths),
              QStringLiteral("%PROJECT_FOLDER%/roadmap.vt\n"
                             "%VANTRELLE_USER_DATA%/vantrelle_prefs.json\n"
                             "%VANTRELLE_INSTALL_DIR%/vantrelle\n%USERPROFILE%/notes.txt"));
}

TEST(SupportLogSanitize, BackslashPathsAlsoMatchWrittenWithSlashes) {
    SupportLogPaths paths;
    paths.home_dir = QStringLiteral("C:\\Users\\ada");
    paths.project_folder = QStringLiteral("C:\\Users\\ada\\plans");
    // The configured paths use backslashes while the text uses both separators. Both forms match,
    // and the rest of each path keeps the separator it was written with.
    const QString text = QStringLiteral(
        "C:\\Users\\ada\\plans\\a.vt C:/Users/ada/plans/b.vt "
        "C:/Users/ada/x");
    EXPECT_EQ(sanitize_support_log_text(text, paths),
              QStringLiteral("%PROJECT_FOLDER%\\a.vt %PROJECT_FOLDER%/b.vt %USERPROFILE%/x"));
}

TEST(SupportLogSanitize, WithoutProjectOrKnownPathsNothingChanges) {
    SupportLogPaths paths;  // nothing known: an empty path must not match everywhere
    EXPECT_EQ(sanitize_support_log_text(QStringLiteral("/home/ada/x"), paths),
              QStringLiteral("/home/ada/x"));
    EXPECT_TRUE(support_log_project_folder(QString()).isEmpty());
}

TEST(SupportLogCap, BelowTheCapEntriesAreAppendedWithAnEmptyLineBetween) {
    const QString first = build_support_log_entry(sample_info(), QStringLiteral("one"));
    const QString second = build_support_log_entry(sample_info(), QStringLiteral("two"));
    // Starts from an empty log. Each combine appends the entry plus one extra line break, so
    // consecutive entries are separated by an empty line.
    const QByteArray log = combine_support_log(combine_support_log({}, first), second);
    EXPECT_EQ(log, (first + u'\n' + second + u'\n').toUtf8());
    const QByteArray between = QByteArray("one\n\n") + SUPPORT_LOG_SEPARATOR.data();
    EXPECT_TRUE(log.contains(between));
}

TEST(SupportLogCap, OverTheCapKeepsWholeNewestEntriesAfterTheMarker) {
    QByteArray existing;
    // Five entries of 100000 bytes make 500000 bytes, under the cap, so no marker is written yet.
    for (int i = 0; i < 5; ++i) {
        existing = combine_support_log(existing, entry_of_size(100000));
    }
    ASSERT_FALSE(existing.startsWith("[older"));
    // The sixth entry makes 600000 bytes. The cap is 524288, as the next test derives, so the kept
    // window begins 75712 bytes into the first entry; that entry is dropped whole and the log
    // resumes at the second entry's separator after the marker.
    const QByteArray log = combine_support_log(existing, entry_of_size(100000));
    const QByteArray marker(SUPPORT_LOG_TRUNCATION_MARKER.data());
    ASSERT_TRUE(log.startsWith(marker));
    // The oldest entry, cut by the byte window, is dropped whole.
    EXPECT_EQ(count_entries(log), 5);
    EXPECT_TRUE(log.mid(marker.size()).startsWith(SUPPORT_LOG_SEPARATOR.data()));
    EXPECT_LE(log.size(), SUPPORT_LOG_MAX_BYTES + marker.size());
    EXPECT_EQ(marker.size(), 30);
}

TEST(SupportLogCap, AWindowStartingExactlyOnAnEntryKeepsThatEntry) {
    // Four entries of 100 000 bytes and one of 124 288 bytes make exactly the cap; one more
    // entry of 100 000 bytes pushes the window start onto the second entry's first byte.
    QByteArray log;
    for (int i = 0; i < 4; ++i) {
        log = combine_support_log(log, entry_of_size(100000));
    }
    log = combine_support_log(log, entry_of_size(124288));
    ASSERT_EQ(log.size(), SUPPORT_LOG_MAX_BYTES);
    // This makes 624288 bytes. Keeping the last 524288 starts exactly at byte 100000, the second
    // entry's first byte, so that entry stays: five entries fill the cap, plus the 30-byte marker.
    log = combine_support_log(log, entry_of_size(100000));
    EXPECT_EQ(count_entries(log), 5);
    EXPECT_EQ(log.size(), SUPPORT_LOG_MAX_BYTES + 30);
}

TEST(SupportLogCap, AnEntryLargerThanTheCapIsCutWithoutBreakingUtf8) {
    // Three-byte characters throughout, so a cut at a byte count lands inside one.
    const QString huge = separator() + QStringLiteral("\ntraceback:\n") + QString(200000, u'€');
    // 200000 three-byte characters make about 600000 bytes, more than the cap by themselves, so
    // the cut falls inside this single entry and must land on a character boundary.
    const QByteArray log = combine_support_log({}, huge);
    ASSERT_TRUE(log.startsWith(SUPPORT_LOG_TRUNCATION_MARKER.data()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(log);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_LE(log.size(), SUPPORT_LOG_MAX_BYTES + 30);
}

TEST(SupportLogFile, AppendCreatesTheFolderAndStartsOverOnAnUndecodableLog) {
    QTemporaryDir temp;
    const QString data_dir = temp.filePath(QStringLiteral("data/vantrelle"));
    const QString entry = build_support_log_entry(sample_info(), QStringLiteral("boom"));
    // The parent folders of data_dir do not exist yet, so the first append has to create them.
    ASSERT_TRUE(append_support_log(data_dir, entry));
    ASSERT_TRUE(append_support_log(data_dir, entry));
    const QString path = get_support_log_path(data_dir);
    EXPECT_EQ(count_entries(test::read_file(path)), 2);

    // A log that is not valid UTF-8 is replaced instead of extended; afterwards the file holds
    // only the new entry and its line break.
    ASSERT_TRUE(test::write_file(path, QByteArray("\xff\xfe not text")));
    ASSERT_TRUE(append_support_log(data_dir, entry));
    EXPECT_EQ(test::read_file(path), (entry + u'\n').toUtf8());
}

TEST(FailureDescription, NamesTheExceptionTypeAndMessage) {
    struct Unusual {};
    // Standard exceptions give their type and what() text. For other thrown types the test only
    // asks that the type name appears.
    EXPECT_EQ(describe_exception(std::make_exception_ptr(std::out_of_range("index 7"))),
              QStringLiteral("std::out_of_range: index 7"));
    EXPECT_TRUE(describe_exception(std::make_exception_ptr(Unusual{})).contains(u"Unusual"));
    EXPECT_TRUE(describe_exception(std::make_exception_ptr(42)).contains(u"int"));
}

TEST(FatalSignalLogDeathTest, ASegmentationFaultAppendsOneEntry) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds leave fatal signals to the sanitizer";
#else
    // Forked without re-running the test, so the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir temp;
    const QString log_path = temp.filePath(QStringLiteral("vantrelle_support.log"));
    // The header passed in starts at the app line. The handler puts the separator and timestamp
    // lines in front of it, and the signal line after the traceback line.
    const QString header = QStringLiteral(
        "%1\ncontext: process\nruntime: Qt 6\nplatform: linux\n"
        "project_loaded: no\nproject_extension: none\ntraceback:\n")
                             .arg(app_line("Editor"));
    EXPECT_DEATH(
        {
            prepare_fatal_signal_log(log_path, header);
            std::raise(SIGSEGV);
        },
        "");
    const QStringList lines = QString::fromUtf8(test::read_file(log_path)).split(u'\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines.at(0), separator());
    EXPECT_TRUE(lines.at(1).startsWith(u"timestamp: 20")) << lines.at(1).toStdString();
    // The actual time differs on each run, so only the length of a seconds-precision ISO timestamp
    // is compared.
    EXPECT_EQ(lines.at(1).size(), QStringLiteral("timestamp: 2026-03-09T14:05:07").size());
    EXPECT_EQ(lines.at(2), app_line("Editor"));
    EXPECT_EQ(lines.at(8), QStringLiteral("traceback:"));
    EXPECT_EQ(lines.at(9), QStringLiteral("Fatal signal 11 (SIGSEGV)"));
#endif
}
