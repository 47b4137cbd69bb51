#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// The keyboard commands of the application, dispatched in one place: an event filter on the
// application sees every key press before the widget it is meant for does, so a command works
// wherever the focus is (the board canvases take no focus) and Tab switches the board before a
// widget of the main window can move the focus with it. The object is named
// "VantrelleMainShortcuts" after the bind tag it stands for.
//
// Every guard lives here, once: text fields keep their own keys, the Editor-only commands do
// nothing in the Reader, F and Tab leave the keys of other windows and of the open inline editors
// alone, and no command runs while a mouse gesture is under way.
namespace vantrelle {

struct MainShortcutCommands {
    std::function<bool()> editor_enabled;
    // A press-drag-release on a board is under way. A Delete or a paste in the middle of a drag
    // would change the blocks the gesture is moving, and a switch would pull the board from
    // under it.
    std::function<bool()> gesture_in_progress;
    // A block text editor or a topic editor is open: Tab and F keep their meaning inside it.
    std::function<bool()> inline_editor_open;
    // Each answers whether it did something.
    std::function<bool()> delete_blocks;
    std::function<bool()> copy_blocks;
    std::function<bool()> paste_blocks;
    std::function<bool()> undo;
    std::function<void(int delta)> change_line_height;
    // False when not exactly one block is selected; the key then passes on.
    std::function<bool()> find_selected_block;
    std::function<void()> switch_board;
    // False when no dependence picking is under way; Escape then passes on.
    std::function<bool()> cancel_dependence_picking;
};

class MainShortcuts : public QObject {
public:
    static constexpr const char* BIND_TAG = "VantrelleMainShortcuts";
    static constexpr int LINE_HEIGHT_STEP = 4;

    // window is the main window: the keys of its own widgets and of its secondary windows are
    // taken, F and Tab only from widgets inside the main window itself.
    MainShortcuts(QWidget* window, MainShortcutCommands commands, QObject* parent = nullptr);

    // Installs the filter on the application (it is removed when this object goes).
    void install();

    // A text field, an entry or a spin box: its keys are its own.
    static bool is_text_input(const QObject* object);
    // Handles one key press that receiver got; true when the key is used up.
    bool dispatch(const QKeyEvent& event, const QWidget* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool in_main_window(const QWidget* receiver) const;
    // The main window or one of its secondary windows.
    bool in_application_window(const QWidget* receiver) const;

    QPointer<QWidget> window_;
    MainShortcutCommands commands_;
};

}  // namespace vantrelle
