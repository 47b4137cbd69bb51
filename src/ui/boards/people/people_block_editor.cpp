/*
 * Builds the inline editor as a row of two borderless centred line edits, topic and text, with a
 * colon label between them, each starting with its text selected. The frame filters both fields'
 * events: Return or Enter commits, Escape cancels, and a focus-out schedules check_focus_left,
 * which commits only when the focus ended outside the editor. done_ lets at most one of on_commit
 * or on_cancel fire, after which the filter stops reacting to keys and focus.
 */
#include "ui/boards/people/people_block_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace vantrelle {

namespace {

QLineEdit* make_field(QWidget* parent, const QString& value, const QString& style) {
    auto* field = new QLineEdit(value, parent);
    field->setFrame(false);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(style);
    // The whole value starts selected, so typing replaces it.
    field->selectAll();
    return field;
}

}  // namespace

PeopleBlockEditor::PeopleBlockEditor(QWidget* parent, std::int64_t block_id, std::string team,
                                     const QString& topic, const QString& text, int line_height)
    : QFrame(parent), block_id_(block_id), team_(std::move(team)) {
    setStyleSheet(QStringLiteral("PeopleBlockEditor { background: #f0d978; }"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // The fields are 8 px shorter than the line but never under 12 px: a line height of 30 gives
    // 22, one of 16 gives 12.
    const int height = std::max(12, line_height - 8);
    topic_ = make_field(this, topic,
                        QStringLiteral("QLineEdit { background: #ecd47a; color: #555555; "
                                       "font: bold italic 9pt \"Segoe UI\"; }"));
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setStyleSheet(
        QStringLiteral("QLabel { background: #f0d978; color: #555555; font: bold 9pt \"Segoe UI\"; "
                       "padding: 1px; }"));
    text_ = make_field(this, text,
                       QStringLiteral("QLineEdit { background: #f0d978; color: #202020; "
                                      "font: bold 9pt \"Segoe UI\"; }"));
    topic_->setFixedHeight(height);
    text_->setFixedHeight(height);
    // Both fields take stretch 1 and share the width equally; the colon keeps its own width.
    layout->addWidget(topic_, 1);
    layout->addWidget(colon);
    layout->addWidget(text_, 1);
    for (QLineEdit* field : {topic_, text_}) {
        // The filter is installed on the fields because they, not the frame, receive the key and
        // focus events.
        field->installEventFilter(this);
    }
}

QString PeopleBlockEditor::topic() const {
    return topic_->text();
}

QString PeopleBlockEditor::text() const {
    return text_->text();
}

void PeopleBlockEditor::focus_text() {
    text_->setFocus(Qt::OtherFocusReason);
    text_->selectAll();
}

bool PeopleBlockEditor::eventFilter(QObject* watched, QEvent* event) {
    // Once done_ is set, keys pass to the fields untouched.
    if (event->type() == QEvent::KeyPress && !done_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done_ = true;
            if (on_commit) {
                on_commit();
            }
            // Consuming the key keeps the line edit from handling it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            done_ = true;
            if (on_cancel) {
                on_cancel();
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !done_) {
        // From one field to the other the editor stays; only a focus leaving both commits. The
        // check waits until the focus has landed.
        QTimer::singleShot(0, this, [this] { check_focus_left(); });
    }
    // Focus-out events are only watched, never consumed.
    return QFrame::eventFilter(watched, event);
}

void PeopleBlockEditor::check_focus_left() {
    // A commit or cancel that came between the focus-out and this deferred call has already set
    // done_ and wins.
    if (done_) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // Focus on the other field keeps the editor open; a null focus widget counts as leaving and
    // commits.
    if (focus != nullptr && isAncestorOf(focus)) {
        return;
    }
    done_ = true;
    if (on_commit) {
        on_commit();
    }
}

}  // namespace vantrelle
