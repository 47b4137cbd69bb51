#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ui/app/message_boxes.h"
#include "ui/app/vantrelle_app.h"
#include "ui/lifecycle/project_file_dialogs.h"

namespace vantrelle::test {

// Records the boxes a window shows instead of blocking on them, and answers questions.
class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Box {
        QString kind;
        QString title;
        QString text;
    };
    void show_error(QWidget*, const QString& title, const QString& text) override;
    void show_information(QWidget*, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override;

    std::vector<Box> boxes;
    bool answer_yes = false;
    // Runs while an error box is "open", as the nested loop of a real box would run events.
    std::function<void()> while_error_box_open;
};

// Answers file dialogs from a script instead of showing them; with nothing scripted the user
// cancels. Records every request.
class ScriptedFileDialogs : public ProjectFileDialogs {
public:
    QString get_save_path(QWidget*, const FileDialogRequest& request) override;
    QString get_open_path(QWidget*, const FileDialogRequest& request) override;

    std::deque<QString> answers;
    std::vector<FileDialogRequest> requests;

private:
    QString answer(const FileDialogRequest& request);
};

enum class EditionKind { Editor, Reader };

// A window in a throw-away data directory, with the program's catalogs and icons found beside the
// test binary. The program folder itself is a throw-away one too: whatever a run of the program
// left beside the binary (older preferences) does not reach the tests.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;

    QString data_dir() const { return temp_.filePath(QStringLiteral("data")); }
    QString program_dir() const { return temp_.filePath(QStringLiteral("program")); }
    QString path(const QString& name) const { return temp_.filePath(name); }
    QString prefs_path() const;
    StartupEnvironment environment() const;

    std::unique_ptr<VantrelleApp> make_window(EditionKind kind = EditionKind::Editor,
                                              const QString& startup_path = {});
    RecordingMessageBoxes& boxes(VantrelleApp& window);
    ScriptedFileDialogs& dialogs(VantrelleApp& window);

    void write_prefs(const QString& last_project, bool auto_save = true);
    // A readable project file holding a new project's state, with the board mode given.
    QString write_project(const QString& name, const char* board_mode = "Topics");

    QTemporaryDir temp_;
};

}  // namespace vantrelle::test
