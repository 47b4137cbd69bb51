/*
 * Fixture support for window tests: message boxes are recorded instead of shown, and file dialogs
 * are answered from a queue, so no test ever blocks on a modal window. ShellFixture owns one
 * temporary directory that holds the data folder, the program folder and any files a test writes.
 * make_window installs both doubles on each window it builds, and boxes() and dialogs() cast back
 * to them, so those two accessors are only valid on windows made here.
 */
#include "shell_fixture.h"

#include <QDir>

#include "core/app/date_range.h"
#include "core/app/preferences.h"
#include "core/model/state_json.h"
#include "test_support.h"

namespace vantrelle::test {

// The box is recorded before the hook runs, so a hook that inspects boxes already sees this one.
void RecordingMessageBoxes::show_error(QWidget*, const QString& title, const QString& text) {
    boxes.push_back({QStringLiteral("error"), title, text});
    if (while_error_box_open) {
        while_error_box_open();
    }
}

void RecordingMessageBoxes::show_information(QWidget*, const QString& title, const QString& text) {
    boxes.push_back({QStringLiteral("information"), title, text});
}

// Every question gets the same answer, answer_yes, which starts false, so by default the user says
// no.
bool RecordingMessageBoxes::ask_yes_no(QWidget*, const QString& title, const QString& text) {
    boxes.push_back({QStringLiteral("question"), title, text});
    return answer_yes;
}

QString ScriptedFileDialogs::get_save_path(QWidget*, const FileDialogRequest& request) {
    return answer(request);
}

QString ScriptedFileDialogs::get_open_path(QWidget*, const FileDialogRequest& request) {
    return answer(request);
}

// Answers are used first in, first out, one per dialog. The request is stored even when the queue
// is empty, and then the empty path stands for a cancelled dialog.
QString ScriptedFileDialogs::answer(const FileDialogRequest& request) {
    requests.push_back(request);
    if (answers.empty()) {
        return {};
    }
    QString path = answers.front();
    answers.pop_front();
    return path;
}

void ShellFixture::SetUp() {
    ASSERT_TRUE(temp_.isValid());
}

QString ShellFixture::prefs_path() const {
    return get_prefs_path(data_dir());
}

// The application folder given to with_program_dir is then replaced by the temporary program
// folder. Maximising is off so that a test's resize decides the window size.
StartupEnvironment ShellFixture::environment() const {
    StartupEnvironment environment = StartupEnvironment::with_program_dir(
        data_dir(), QCoreApplication::applicationDirPath(), temp_.filePath(QStringLiteral("home")));
    environment.program_dir = program_dir();
    environment.maximize = false;
    return environment;
}

// The doubles are swapped in after construction, so anything the window shows while it is being
// constructed still goes to the real implementations.
std::unique_ptr<VantrelleApp> ShellFixture::make_window(EditionKind kind,
                                                        const QString& startup_path) {
    std::unique_ptr<VantrelleApp> window;
    if (kind == EditionKind::Editor) {
        window = std::make_unique<VantrelleApp>(startup_path, environment());
    } else {
        window = std::make_unique<VantrelleReaderApp>(startup_path, environment());
    }
    window->set_message_boxes(std::make_unique<RecordingMessageBoxes>());
    window->set_file_dialogs(std::make_unique<ScriptedFileDialogs>());
    return window;
}

// The static_cast assumes the window still holds the RecordingMessageBoxes that make_window
// installed. Replacing it later makes this reference invalid.
RecordingMessageBoxes& ShellFixture::boxes(VantrelleApp& window) {
    return static_cast<RecordingMessageBoxes&>(window.message_boxes());
}

ScriptedFileDialogs& ShellFixture::dialogs(VantrelleApp& window) {
    return static_cast<ScriptedFileDialogs&>(window.file_dialogs());
}

void ShellFixture::write_prefs(const QString& last_project, bool auto_save) {
    Preferences preferences;
    preferences.last_project_path = last_project;
    preferences.auto_save_enabled = auto_save;
    ASSERT_TRUE(write_file(prefs_path(), preferences_to_json(preferences)));
}

// The date range comes from a fixed date, so the file does not depend on the clock. A board mode
// text that does not parse falls back to Topics. EXPECT is used instead of ASSERT because the
// function returns a value.
QString ShellFixture::write_project(const QString& name, const char* board_mode) {
    const DateRange range = get_default_project_date_range(QDate(2026, 1, 5));
    ProjectState state = make_initial_state(range.begin, range.end);
    state.board_mode = board_mode_from_text(board_mode).value_or(BoardMode::Topics);
    const QString file = path(name);
    const std::string text = serialize_state(state).dump(2);
    EXPECT_TRUE(write_file(file, QByteArray::fromStdString(text)));
    return file;
}

}  // namespace vantrelle::test
