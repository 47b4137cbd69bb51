#include "ui/app/main_shortcuts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vantrelle {

MainShortcuts::MainShortcuts(QWidget* window, MainShortcutCommands commands, QObject* parent)
    : QObject(parent), window_(window), commands_(std::move(commands)) {}

void MainShortcuts::install() {
    qApp->installEventFilter(this);
}

bool MainShortcuts::is_text_input(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

bool MainShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || window_ == nullptr || !watched->isWidgetType()) {
        return false;  // the window system's copy of a key event goes to its QWindow first
    }
    const auto* widget = static_cast<const QWidget*>(watched);
    // Keys typed into a dialog or a pop-up of their own are theirs, not the board's.
    if (widget->window() != window_ || is_text_input(widget)) {
        return false;
    }
    return dispatch(*static_cast<QKeyEvent*>(event));
}

bool MainShortcuts::dispatch(const QKeyEvent& event) {
    if (!commands_.editor_enabled || !commands_.editor_enabled()) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const auto run = [](const std::function<bool()>& command) {
        return command ? command() : false;
    };
    if (event.key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // An unused Delete goes on to the widget; a used one must not reach the parents, which
        // would see it here again.
        return run(commands_.delete_blocks);
    }
    // Shift or Caps Lock give the capital letter; it is the same command.
    if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_C) {
        run(commands_.copy_blocks);
        return true;
    }
    if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_V) {
        run(commands_.paste_blocks);
        return true;
    }
    return false;
}

}  // namespace vantrelle
