/*
 * Builds the frameless Workspace tool window and routes each button to an optional Host callback:
 * follow a file, stop following, import and export. The follow, import and export actions end with
 * come_back, which shows, raises and activates the window again. The follow and clear actions also
 * call refresh_followed_file, so the label and the clear mark match what Host::followed_path
 * reports. The window takes its fixed size from its layout, and it closes on OK or Escape.
 */
#include "ui/workspace/workspace_window.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ribbon/ribbon_style.h"
#include "ui/workspace/setup_dialog.h"

namespace vantrelle {

namespace {

constexpr int BUTTON_CHARACTERS = 22;

QPushButton* make_wide_button(QWidget* parent, const QString& text) {
    QPushButton* button = make_setup_button(parent, text, 12, 6);
    // The width fits about 22 average characters of the 9 pt bold font plus 24 px, so every wide
    // button has the same width whatever its text.
    button->setFixedWidth(QFontMetrics(interface_font(9, true)).averageCharWidth() *
                              BUTTON_CHARACTERS +
                          24);
    return button;
}

}  // namespace

WorkspaceWindow::WorkspaceWindow(QWidget* parent, Host host)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), host_(std::move(host)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(host_.translate("workspace"));
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, qcolor(SETUP_FRAME_COLOR));
    setPalette(frame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    // With SetFixedSize, the window takes exactly the size its layout asks for.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* body = new QFrame(this);
    body->setAutoFillBackground(true);
    QPalette body_colors = body->palette();
    body_colors.setColor(QPalette::Window, qcolor(SETUP_BODY_COLOR));
    body->setPalette(body_colors);
    outer->addWidget(body);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    layout->addWidget(make_setup_label(body, host_.translate("workspace"), SETUP_TITLE_COLOR, 11, true));
    QLabel* summary = make_setup_label(body, host_.translate("workspace_summary"), "#cfcfcf", 9, false);
    summary->setWordWrap(true);
    summary->setFixedWidth(TEXT_WRAP_WIDTH);
    layout->addWidget(summary);

    auto* follow_row = new QHBoxLayout;
    follow_row->setSpacing(8);
    auto_sync_ = make_wide_button(body, host_.translate("workspace_auto_sync"));
    followed_ = make_setup_label(body, {}, "#d6d6d6", 8, true);
    // The label width is fixed at 24 average characters, so the eliding in refresh_followed_file
    // has a stable width to cut to.
    followed_->setFixedWidth(QFontMetrics(interface_font(8, true)).averageCharWidth() * 24);
    clear_ = new QPushButton(QStringLiteral("x"), body);
    clear_->setFont(interface_font(11, true));
    clear_->setFlat(true);
    clear_->setAutoDefault(false);
    follow_row->addWidget(auto_sync_);
    follow_row->addWidget(followed_);
    follow_row->addWidget(clear_);
    follow_row->addStretch(1);
    layout->addLayout(follow_row);

    import_ = make_wide_button(body, host_.translate("workspace_import"));
    export_ = make_wide_button(body, host_.translate("workspace_export"));
    layout->addWidget(import_);
    layout->addWidget(export_);
    ok_ = make_setup_button(body, host_.translate("ok"), 16, 5);
    layout->addWidget(ok_, 0, Qt::AlignRight);

    connect(auto_sync_, &QPushButton::clicked, this, [this] {
        // An empty Host callback is skipped, but the window still refreshes and comes back.
        if (host_.follow) {
            host_.follow();
        }
        refresh_followed_file();
        come_back();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Stopping is asked for only while a file is followed; the label and mark are redrawn in
        // either case.
        if (!host_.followed_path().isEmpty() && host_.stop_following) {
            host_.stop_following();
        }
        refresh_followed_file();
    });
    connect(import_, &QPushButton::clicked, this, [this] {
        if (host_.import_workspace) {
            host_.import_workspace();
        }
        come_back();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        if (host_.export_workspace) {
            host_.export_workspace();
        }
        come_back();
    });
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    refresh_followed_file();
}

void WorkspaceWindow::refresh_followed_file() {
    // A missing followed_path callback and an empty path both mean that nothing is followed.
    const QString path = host_.followed_path ? host_.followed_path() : QString();
    const bool following = !path.isEmpty();
    const QString name = following ? QFileInfo(path).fileName() : QString();
    // Only the file name is shown, elided in the middle to the label's width; the full path stays
    // in the tooltip.
    followed_->setText(QFontMetrics(followed_->font())
                           .elidedText(name, Qt::ElideMiddle, followed_->width()));
    followed_->setToolTip(path);
    clear_->setEnabled(following);
    clear_->setCursor(following ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The mark is grey and uses an arrow cursor while disabled; when armed, it turns red and uses
    // a pointing cursor.
    clear_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; "
                                         "color: %1; } QPushButton:disabled { color: #555555; }")
                              .arg(following ? QStringLiteral("#c74444") : QStringLiteral("#555555")));
}

void WorkspaceWindow::come_back() {
    show();
    raise();
    activateWindow();
}

void WorkspaceWindow::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close, as OK does, and with WA_DeleteOnClose the window is then deleted.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vantrelle
