/*
 * Tests the key dispatch of MainShortcuts in isolation. Each command is a lambda that records its
 * name in a list, and each guard callback reads a plain flag that the tests set, so one key press
 * shows both which command ran and whether dispatch reported the key as used. press clears the
 * list, builds a KeyPress event and passes it to dispatch together with a receiver widget. It
 * returns the first recorded call, or an empty string, with the used flag. Receivers are children
 * of the watched window, a dialog parented to it, or a widget outside it, so the tables can check
 * who owns a key.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <string>
#include <vector>

#include "ui/app/main_shortcuts.h"

using namespace vantrelle;

namespace {

// The dispatch on its own: which command a key runs, and which guards stop it, against
// commands that only record their calls.
class MainShortcutsTest : public ::testing::Test {
protected:
    // The widgets are children of window, so window owns and deletes them and the raw pointers are
    // only handles. The dialog is parented to window but has the Qt::Dialog flag, which makes it a
    // top-level window of its own while window still owns it.
    void SetUp() override {
        button = new QPushButton(&window);
        field = new QLineEdit(&window);
        spin = new QSpinBox(&window);
        dialog = new QWidget(&window, Qt::Dialog);
        dialog_button = new QPushButton(dialog);
        MainShortcutCommands commands;
        // The guards read the fixture flags at call time, so a test can change editor, gesture or
        // inline_editor between presses without rebuilding the shortcuts.
        commands.editor_enabled = [this] { return editor; };
        commands.gesture_in_progress = [this] { return gesture; };
        commands.inline_editor_open = [this] { return inline_editor; };
        commands.delete_blocks = record("delete", true);
        commands.copy_blocks = record("copy", true);
        commands.paste_blocks = record("paste", true);
        commands.undo = record("undo", true);
        commands.change_line_height = [this](int delta) {
            calls.push_back("line " + std::to_string(delta));
        };
        commands.find_selected_block = record("find", true);
        commands.switch_board = [this] { calls.push_back("tab"); };
        // Escape always records its call, but it returns the picking flag, so Escape counts as
        // used only when there was a dependence pick to cancel.
        commands.cancel_dependence_picking = [this] {
            calls.push_back("escape");
            return picking;
        };
        // shortcuts is declared after window, so it is destroyed before the window it was given.
        shortcuts = std::make_unique<MainShortcuts>(&window, std::move(commands));
    }

    // Builds a command that appends name and returns result. name must outlive the lambda, which
    // holds for the string literals passed here.
    std::function<bool()> record(const char* name, bool result) {
        return [this, name, result] {
            calls.push_back(name);
            return result;
        };
    }

    // The command run (or "" for none) and whether the key was used up.
    std::pair<std::string, bool> press(const QWidget* receiver, int key,
                                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Clearing first makes each outcome reflect only this press. Only the first recorded call
        // is compared.
        calls.clear();
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        const bool used = shortcuts->dispatch(event, receiver);
        return {calls.empty() ? std::string() : calls.front(), used};
    }

    QWidget window;
    // Has no parent and is outside window's tree, so it acts as another application window.
    QWidget stranger;
    QPushButton* button = nullptr;
    QLineEdit* field = nullptr;
    QSpinBox* spin = nullptr;
    QWidget* dialog = nullptr;
    QPushButton* dialog_button = nullptr;
    std::unique_ptr<MainShortcuts> shortcuts;
    std::vector<std::string> calls;
    // With these defaults every shortcut may act: the editor is on, with no gesture, no inline
    // editor and no pick in progress.
    bool editor = true;
    bool gesture = false;
    bool inline_editor = false;
    bool picking = false;
};

using Outcome = std::pair<std::string, bool>;

}  // namespace

TEST_F(MainShortcutsTest, EachKeyRunsItsCommand) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Outcome expected;
    };
    // Modifiers must match exactly. Ctrl+Shift+C still copies, but a bare C, Ctrl with Delete, Tab
    // or Plus, and Ctrl+Alt+Z are not shortcuts. Keypad Plus and Minus count like the main keys.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"delete", true}},
        {Qt::Key_C, Qt::ControlModifier, {"copy", true}},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, {"copy", true}},
        {Qt::Key_V, Qt::ControlModifier, {"paste", true}},
        {Qt::Key_Z, Qt::ControlModifier, {"undo", true}},
        {Qt::Key_Plus, Qt::NoModifier, {"line 4", true}},
        {Qt::Key_Plus, Qt::KeypadModifier, {"line 4", true}},
        {Qt::Key_Minus, Qt::KeypadModifier, {"line -4", true}},
        {Qt::Key_F, Qt::ShiftModifier, {"find", true}},
        {Qt::Key_Tab, Qt::NoModifier, {"tab", true}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {"tab", true}},
        {Qt::Key_Escape, Qt::NoModifier, {"escape", false}},  // no picking: passes on
        // Not shortcuts at all.
        {Qt::Key_C, Qt::NoModifier, {"", false}},
        {Qt::Key_Delete, Qt::ControlModifier, {"", false}},
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, {"", false}},
        {Qt::Key_Tab, Qt::ControlModifier, {"", false}},
        {Qt::Key_Plus, Qt::ControlModifier, {"", false}},
    };
    for (const Case& c : cases) {
        // The rows have no labels, so the key code and modifier bits identify a failing row.
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers.toInt());
        EXPECT_EQ(press(button, c.key, c.modifiers), c.expected);
    }
    // With a pick in progress the cancel command reports success, and Escape is consumed.
    picking = true;
    EXPECT_EQ(press(button, Qt::Key_Escape), Outcome("escape", true));
}

TEST_F(MainShortcutsTest, GuardsDecideWhoseKeyItIs) {
    struct Case {
        const char* name;
        const QWidget* receiver;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool editor;
        bool gesture;
        bool inline_editor;
        Outcome expected;
    };
    // stranger is not a descendant of window, so no key sent to it runs a command.
    const QWidget* outside = &stranger;
    // Read together, the rows show this: with the editor off, editing keys pass on unused while
    // line height and Tab still work. A gesture in progress swallows keys (used, nothing run)
    // unless the receiver is a text field or the Reader refuses the key first, as the last row
    // shows.
    const Case cases[] = {
        // Text fields keep their keys, except Tab (the filter field switches the board too).
        {"+ in a field", field, Qt::Key_Plus, Qt::NoModifier, true, false, false, {"", false}},
        {"F in a spin box", spin, Qt::Key_F, Qt::NoModifier, true, false, false, {"", false}},
        {"Delete in a field",
         field,
         Qt::Key_Delete,
         Qt::NoModifier,
         true,
         false,
         false,
         {"", false}},
        {"Ctrl+Z in a field",
         field,
         Qt::Key_Z,
         Qt::ControlModifier,
         true,
         false,
         false,
         {"", false}},
        {"Tab in a field", field, Qt::Key_Tab, Qt::NoModifier, true, false, false, {"tab", true}},
        // The Reader changes nothing.
        {"Reader Delete", button, Qt::Key_Delete, Qt::NoModifier, false, false, false, {"", false}},
        {"Reader Ctrl+V", button, Qt::Key_V, Qt::ControlModifier, false, false, false, {"", false}},
        {"Reader Ctrl+Z", button, Qt::Key_Z, Qt::ControlModifier, false, false, false, {"", false}},
        {"Reader +", button, Qt::Key_Plus, Qt::NoModifier, false, false, false, {"line 4", true}},
        {"Reader Tab", button, Qt::Key_Tab, Qt::NoModifier, false, false, false, {"tab", true}},
        // F and Tab only from the main window itself, and not while an inline editor is open.
        {"Tab in a dialog",
         dialog_button,
         Qt::Key_Tab,
         Qt::NoModifier,
         true,
         false,
         false,
         {"", false}},
        {"F in a dialog",
         dialog_button,
         Qt::Key_F,
         Qt::NoModifier,
         true,
         false,
         false,
         {"", false}},
        {"+ in a dialog",
         dialog_button,
         Qt::Key_Plus,
         Qt::NoModifier,
         true,
         false,
         false,
         {"line 4", true}},
        {"Tab, editor open", button, Qt::Key_Tab, Qt::NoModifier, true, false, true, {"", false}},
        {"F, editor open", button, Qt::Key_F, Qt::NoModifier, true, false, true, {"", false}},
        {"Delete, editor open",
         button,
         Qt::Key_Delete,
         Qt::NoModifier,
         true,
         false,
         true,
         {"delete", true}},
        // Another application window is not commanded at all.
        {"+ elsewhere", outside, Qt::Key_Plus, Qt::NoModifier, true, false, false, {"", false}},
        {"Ctrl+Z elsewhere",
         outside,
         Qt::Key_Z,
         Qt::ControlModifier,
         true,
         false,
         false,
         {"", false}},
        // Mid-gesture every shortcut is swallowed without acting; a text field still types.
        {"Delete mid-drag", button, Qt::Key_Delete, Qt::NoModifier, true, true, false, {"", true}},
        {"Ctrl+V mid-drag", button, Qt::Key_V, Qt::ControlModifier, true, true, false, {"", true}},
        {"Tab mid-drag", button, Qt::Key_Tab, Qt::NoModifier, true, true, false, {"", true}},
        {"Escape mid-drag", button, Qt::Key_Escape, Qt::NoModifier, true, true, false, {"", true}},
        {"+ in a field mid-drag",
         field,
         Qt::Key_Plus,
         Qt::NoModifier,
         true,
         true,
         false,
         {"", false}},
        {"Reader Delete mid-drag",
         button,
         Qt::Key_Delete,
         Qt::NoModifier,
         false,
         true,
         false,
         {"", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all three guards, so no state carries over from the row before.
        editor = c.editor;
        gesture = c.gesture;
        inline_editor = c.inline_editor;
        EXPECT_EQ(press(c.receiver, c.key, c.modifiers), c.expected);
    }
}

TEST_F(MainShortcutsTest, AnUnusedDeletePassesOnAndTheObjectCarriesTheBindTagName) {
    // Only editor_enabled and delete_blocks are set, so dispatch must cope with the other commands
    // being empty.
    MainShortcutCommands commands;
    commands.editor_enabled = [] { return true; };
    // Delete's return value decides whether the key is used, so false here lets the key pass on.
    commands.delete_blocks = [] { return false; };
    MainShortcuts bare(&window, std::move(commands));
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(bare.dispatch(event, button));
    // Commands left out do nothing, and the keys that are always used up still are.
    const QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    // Plus is still reported as used even though change_line_height was never set.
    EXPECT_TRUE(bare.dispatch(plus, button));
    // The name comes from MainShortcuts itself, since the commands given here do not set it.
    EXPECT_EQ(bare.objectName(), QStringLiteral("VantrelleMainShortcuts"));
}
