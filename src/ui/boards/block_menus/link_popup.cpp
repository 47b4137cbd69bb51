/*
 * The link pop-up puts a line edit with a red clear mark above OK and Cancel. Return and OK both
 * go through submit(), which closes the pop-up only when the submit callback accepts the text. The
 * clear mark is a plain label, so the pop-up filters its mouse releases itself to clear the field.
 * Separately, open_user_requested_url normalises a stored link and hands it to a replaceable
 * opener; desktop_url_opener's opener passes it to QDesktopServices.
 */
#include "ui/boards/block_menus/link_popup.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "core/edit/block_menu_links.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

LinkPopup::LinkPopup(QWidget* parent, const QString& text, const Labels& labels,
                     std::function<bool(const QString&)> submit)
    : PopupFrame(parent, "#6a6a6a", 10), submit_(std::move(submit)) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    field_ = new QLineEdit(text, panel());
    field_->setFont(interface_font(10));
    field_->setFrame(false);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { background: #3a3a3a; color: #f0f0f0; "
                       "padding: 5px 4px; selection-background-color: #5f8fc0; }"));
    // The field is at least 48 average characters wide, so a typical link shows without scrolling.
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 48);
    // The cursor starts after the existing text, ready to extend it.
    field_->setCursorPosition(static_cast<int>(text.size()));
    clear_ = new QLabel(QStringLiteral("x"), panel());
    clear_->setFont(interface_font(11, true));
    clear_->setStyleSheet(QStringLiteral("color: #c74444;"));
    clear_->setCursor(Qt::PointingHandCursor);
    // The pop-up watches the label's events; eventFilter turns a mouse release on it into clearing
    // the field.
    clear_->installEventFilter(this);
    line->addWidget(field_, 1);
    line->addWidget(clear_);
    panel_layout()->addLayout(line);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    ok_ = make_popup_button(panel(), labels.ok, "#f0f0f0", "#4a4a4a", 18, 5, true);
    cancel_ = make_popup_button(panel(), labels.cancel, "#f0f0f0", "#4a4a4a", 18, 5, true);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    panel_layout()->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &LinkPopup::submit);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(field_, &QLineEdit::returnPressed, this, &LinkPopup::submit);
    // Deferred to the event loop, so the window is activated and the field focused after the
    // constructor has returned and the pop-up can have been shown.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        field_->setFocus(Qt::PopupFocusReason);
    });
}

void LinkPopup::submit() {
    const QString text = field_->text();
    // With no submit callback the pop-up just closes; otherwise it closes only when the callback
    // returns true, and a false keeps it open with the typed text.
    if (!submit_ || submit_(text)) {
        close();
    }
}

bool LinkPopup::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the release from the label; every other event, and every other watched
    // object, goes to the base filter.
    if (watched == clear_ && event->type() == QEvent::MouseButtonRelease) {
        field_->clear();
        field_->setFocus();
        return true;
    }
    return PopupFrame::eventFilter(watched, event);
}

UrlOpener desktop_url_opener() {
    return [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); };
}

bool open_user_requested_url(const std::string& link, const UrlOpener& opener) {
    const std::string normalised = normalize_block_link_url(link);
    // An empty normalised link, one is_openable_link refuses, or a missing opener returns false
    // without anything being launched.
    if (normalised.empty() || !is_openable_link(normalised) || !opener) {
        return false;
    }
    // The browser's failures are not the user's concern here: nothing more is done.
    return opener(QString::fromStdString(normalised));
}

}  // namespace vantrelle
