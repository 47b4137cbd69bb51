#include "ui/app/main_shortcuts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vantrelle {

namespace {

enum class Shortcut { None, Delete, Copy, Paste, Undo, LineUp, LineDown, Find, Tab, Escape };

Shortcut shortcut_of(const QKeyEvent& event) {
    // Shift, Caps Lock and the keypad give another form of the same key; they change nothing.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (event.key()) {
            case Qt::Key_C:
                return Shortcut::Copy;
            case Qt::Key_V:
                return Shortcut::Paste;
            case Qt::Key_Z:
                return Shortcut::Undo;
            default:
                return Shortcut::None;
        }
    }
    if (modifiers != Qt::NoModifier) {
        return Shortcut::None;
    }
    switch (event.key()) {
        case Qt::Key_Delete:
            return Shortcut::Delete;
        case Qt::Key_Plus:
            return Shortcut::LineUp;
        case Qt::Key_Minus:
            return Shortcut::LineDown;
        case Qt::Key_F:
            return Shortcut::Find;
        // Shift+Tab arrives as Backtab; it must not move the focus either.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return Shortcut::Tab;
        case Qt::Key_Escape:
            return Shortcut::Escape;
        default:
            return Shortcut::None;
    }
}

bool call(const std::function<bool()>& command) {
    return command ? command() : false;
}

}  // namespace

MainShortcuts::MainShortcuts(QWidget* window, MainShortcutCommands commands, QObject* parent)
    : QObject(parent), window_(window), commands_(std::move(commands)) {
    setObjectName(QString::fromLatin1(BIND_TAG));
}

void MainShortcuts::install() {
    qApp->installEventFilter(this);
}

bool MainShortcuts::is_text_input(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

bool MainShortcuts::in_main_window(const QWidget* receiver) const {
    return window_ != nullptr && receiver != nullptr && receiver->window() == window_;
}

bool MainShortcuts::in_application_window(const QWidget* receiver) const {
    // The dialogs, pop-ups and menus of this window hang from it; a window of another main
    // window (or none) is not this one's to command.
    for (const QWidget* window = receiver != nullptr ? receiver->window() : nullptr;
         window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (window == window_) {
            return true;
        }
    }
    return false;
}

bool MainShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || window_ == nullptr || !watched->isWidgetType()) {
        return false;  // the window system's copy of a key event goes to its QWindow first
    }
    return dispatch(*static_cast<QKeyEvent*>(event), static_cast<const QWidget*>(watched));
}

bool MainShortcuts::dispatch(const QKeyEvent& event, const QWidget* receiver) {
    const Shortcut shortcut = shortcut_of(event);
    if (shortcut == Shortcut::None || !in_application_window(receiver)) {
        return false;
    }
    const bool text_field = is_text_input(receiver);
    // Tab and Escape are the only keys a text field gives up: Tab switches the board from the
    // filter field too, and Escape ends a picking wherever the focus is.
    if (text_field && shortcut != Shortcut::Tab && shortcut != Shortcut::Escape) {
        return false;
    }
    const bool main_window = in_main_window(receiver);
    const bool editor_open = commands_.inline_editor_open && commands_.inline_editor_open();
    // Tab in a dialog moves its focus; Tab and F inside an inline editor are the editor's.
    if ((shortcut == Shortcut::Tab || shortcut == Shortcut::Find) &&
        (!main_window || editor_open)) {
        return false;
    }
    const bool editor = commands_.editor_enabled && commands_.editor_enabled();
    const bool editor_only = shortcut == Shortcut::Delete || shortcut == Shortcut::Copy ||
                             shortcut == Shortcut::Paste || shortcut == Shortcut::Undo;
    if (editor_only && !editor) {
        return false;
    }
    if (commands_.gesture_in_progress && commands_.gesture_in_progress()) {
        // Swallowed rather than passed on: a Tab that did not switch must not move the focus
        // either. The key may be pressed again once the button is up.
        return true;
    }

    switch (shortcut) {
        case Shortcut::Delete:
            // An unused Delete goes on to the widget; a used one must not reach the parents,
            // which would see it here again.
            return call(commands_.delete_blocks);
        case Shortcut::Copy:
            call(commands_.copy_blocks);
            return true;
        case Shortcut::Paste:
            call(commands_.paste_blocks);
            return true;
        case Shortcut::Undo:
            call(commands_.undo);
            return true;
        case Shortcut::LineUp:
        case Shortcut::LineDown:
            if (commands_.change_line_height) {
                commands_.change_line_height(shortcut == Shortcut::LineUp ? LINE_HEIGHT_STEP
                                                                          : -LINE_HEIGHT_STEP);
            }
            return true;
        case Shortcut::Find:
            return call(commands_.find_selected_block);
        case Shortcut::Tab:
            if (commands_.switch_board) {
                commands_.switch_board();
            }
            return true;
        case Shortcut::Escape:
            return call(commands_.cancel_dependence_picking);
        case Shortcut::None:
            break;
    }
    return false;
}

}  // namespace vantrelle
