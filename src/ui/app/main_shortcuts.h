#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// The keyboard commands of the main window, dispatched in one place for the whole application:
// an event filter on the application sees every key press before the focused widget does, so a
// command works wherever the focus is inside the window (the board canvases take no focus), and
// a text field keeps its own keys. Today it carries the block commands (Delete, Ctrl+C, Ctrl+V);
// the other board shortcuts are meant to join it.
namespace vantrelle {

struct MainShortcutCommands {
    std::function<bool()> editor_enabled;
    // Each answers whether it did something.
    std::function<bool()> delete_blocks;
    std::function<bool()> copy_blocks;
    std::function<bool()> paste_blocks;
};

class MainShortcuts : public QObject {
public:
    // Keys are taken only from widgets inside window.
    MainShortcuts(QWidget* window, MainShortcutCommands commands, QObject* parent = nullptr);

    // Installs the filter on the application (it is removed when this object goes).
    void install();

    // A text field, an entry or a spin box: its keys are its own.
    static bool is_text_input(const QObject* object);
    // Handles one key press; true when the key is used up.
    bool dispatch(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    MainShortcutCommands commands_;
};

}  // namespace vantrelle
