#include "ui/boards/topics/topic_editor.h"

#include <QKeyEvent>
#include <QValidator>

namespace vantrelle {

namespace {

// Refuses a text the column cannot show; the entry then keeps the text it had.
class TopicWidthValidator : public QValidator {
public:
    TopicWidthValidator(QObject* parent, std::function<bool(const QString&)> fits)
        : QValidator(parent), fits_(std::move(fits)) {}
    State validate(QString& input, int&) const override {
        return !fits_ || fits_(input) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const QString&)> fits_;
};

}  // namespace

TopicEditor::TopicEditor(QWidget* parent, const QString& text, Callbacks callbacks)
    : QLineEdit(parent), callbacks_(std::move(callbacks)) {
    setFrame(false);
    setStyleSheet(QStringLiteral(
        "QLineEdit { background: #303030; color: #f0f0f0; border: none; padding: 0px; }"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);
    setText(text);  // the stored topic stands even when a narrower column would refuse it
    setValidator(new TopicWidthValidator(this, callbacks_.fits));
    selectAll();
}

void TopicEditor::keyPressEvent(QKeyEvent* event) {
    if (!detached_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (callbacks_.commit) {
            callbacks_.commit();
        }
        return;
    }
    if (!detached_ && event->key() == Qt::Key_Escape) {
        event->accept();
        if (callbacks_.cancel) {
            callbacks_.cancel();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TopicEditor::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!detached_ && callbacks_.text_changed) {
        callbacks_.text_changed();
    }
}

void TopicEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A pop-up menu taking the focus for a moment is no reason to close.
    if (!detached_ && event->reason() != Qt::PopupFocusReason && callbacks_.commit) {
        callbacks_.commit();
    }
}

}  // namespace vantrelle
