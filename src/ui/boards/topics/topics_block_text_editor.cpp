/*
 * Implements the in-place block text field. The constructor gives it its flat, centred look and
 * selects the whole text. editor_size and center_on size and place it over the drawn block, and
 * key and focus events are turned into the commit and cancel callbacks.
 */
#include "ui/boards/topics/topics_block_text_editor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

TopicsBlockTextEditor::TopicsBlockTextEditor(std::int64_t block_id, const QString& text,
                                             QWidget* parent, std::function<void()> commit,
                                             std::function<void()> cancel)
    : QLineEdit(text, parent),
      block_id_(block_id),
      commit_(std::move(commit)),
      cancel_(std::move(cancel)) {
    setObjectName(QStringLiteral("block_text_editor"));
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(interface_font(9, true));
    // The style sheet sets the colors; the palette keeps the insertion cursor dark as well.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, qcolor(BLOCK_TEXT_EDITOR_BG));
    colors.setColor(QPalette::Text, qcolor(BLOCK_TEXT_EDITOR_FG));
    setPalette(colors);
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; "
                                 "padding: 0px; }")
                      .arg(to_qstring(BLOCK_TEXT_EDITOR_BG), to_qstring(BLOCK_TEXT_EDITOR_FG)));
    selectAll();
}

QSize TopicsBlockTextEditor::editor_size(double drawn_width, int line_height) {
    // The width is the drawn width rounded, less the margin, and never below the minimum: 150.4
    // gives 150 - 8 = 142, while 60 gives 80.
    const int width =
        std::max(BLOCK_TEXT_EDITOR_MIN_WIDTH,
                 static_cast<int>(std::lround(drawn_width)) - BLOCK_TEXT_EDITOR_MARGIN);
    // The height works the same way: a line of 20 gives 12, and a line of 12 gives 4, which is
    // raised to 8.
    const int height =
        std::max(BLOCK_TEXT_EDITOR_MIN_HEIGHT, line_height - BLOCK_TEXT_EDITOR_MARGIN);
    return {width, height};
}

void TopicsBlockTextEditor::center_on(QPointF center) {
    // The top-left corner is the centre minus half the size, rounded: a width of 142 centred at x
    // 300 puts the left edge at 229.
    move(static_cast<int>(std::lround(center.x() - width() / 2.0)),
         static_cast<int>(std::lround(center.y() - height() / 2.0)));
}

void TopicsBlockTextEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key is accepted, so Return and Escape go no further than the field.
            event->accept();
            if (commit_) {
                commit_();
            }
            return;
        case Qt::Key_Escape:
            event->accept();
            if (cancel_) {
                cancel_();
            }
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void TopicsBlockTextEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A pop-up menu of the text field (its context menu) borrows the focus; that is not leaving.
    if (event->reason() != Qt::PopupFocusReason && commit_) {
        commit_();
    }
}

}  // namespace vantrelle
