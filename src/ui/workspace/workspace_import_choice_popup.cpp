/*
 * Builds a frameless modal dialog that asks how an imported workspace is taken in, showing a
 * title, a wrapped question and three stacked buttons. The body frame sits inside a 1 px margin,
 * so the dialog's own darker-frame background shows as a border. Cancel rejects the dialog.
 * Replace and Add go through choose, which closes the dialog before reporting the mode to
 * on_choice.
 */
#include "ui/workspace/workspace_import_choice_popup.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view FRAME_COLOR = "#6a6a6a";
constexpr std::string_view BODY_COLOR = "#303030";
constexpr std::string_view TITLE_COLOR = "#f0f0f0";
constexpr std::string_view TEXT_COLOR = "#cfcfcf";
constexpr int TITLE_POINT_SIZE = 11;
constexpr int TEXT_POINT_SIZE = 9;
constexpr int BUTTON_POINT_SIZE = 9;

// The label is colored through its palette's WindowText role rather than a style sheet; its font
// comes from the ribbon style helper.
QLabel* make_label(QWidget* parent, const QString& text, std::string_view color, int point_size,
                   bool bold) {
    auto* label = new QLabel(text, parent);
    label->setFont(interface_font(point_size, bold));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, qcolor(color));
    label->setPalette(colors);
    return label;
}

QPushButton* make_button(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setFont(interface_font(BUTTON_POINT_SIZE, true));
    button->setFlat(true);
    // Without auto-default, pressing Enter in the dialog does not press one of these buttons.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3a3a3a; color: #f0f0f0; border: none; padding: 6px 12px; }"
        "QPushButton:hover, QPushButton:pressed { background: #4a4a4a; color: #ffffff; }"));
    return button;
}

}  // namespace

WorkspaceImportChoicePopup::WorkspaceImportChoicePopup(
    QWidget* main_window, const QString& title, const QString& question, const QString& cancel,
    const QString& replace, const QString& add, std::function<void(WorkspaceApplyMode)> on_choice)
    : QDialog(main_window, Qt::Dialog | Qt::FramelessWindowHint),
      main_window_(main_window),
      on_choice_(std::move(on_choice)) {
    setWindowTitle(title);
    setModal(true);
    // The dialog is deleted when closed, so its owner must not use the pointer after a choice or a
    // cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette frame_colors = palette();
    frame_colors.setColor(QPalette::Window, qcolor(FRAME_COLOR));
    setPalette(frame_colors);

    // A 1 px frame around the panel.
    auto* outer = new QVBoxLayout(this);
    // This 1 px margin is where FRAME_COLOR shows around the body.
    outer->setContentsMargins(1, 1, 1, 1);
    auto* body = new QFrame(this);
    body->setAutoFillBackground(true);
    QPalette body_colors = body->palette();
    body_colors.setColor(QPalette::Window, qcolor(BODY_COLOR));
    body->setPalette(body_colors);
    outer->addWidget(body);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(PAD, PAD, PAD, PAD);
    layout->setSpacing(8);
    layout->addWidget(make_label(body, title, TITLE_COLOR, TITLE_POINT_SIZE, true));
    question_ = make_label(body, question, TEXT_COLOR, TEXT_POINT_SIZE, false);
    question_->setWordWrap(true);
    // The fixed wrap width keeps a long question from widening the dialog.
    question_->setFixedWidth(TEXT_WRAP_WIDTH);
    layout->addWidget(question_);
    cancel_ = make_button(body, cancel);
    replace_ = make_button(body, replace);
    add_ = make_button(body, add);
    for (QPushButton* button : {cancel_, replace_, add_}) {
        layout->addWidget(button);
    }
    // Cancel goes straight to reject, so on_choice never runs for it. Escape also rejects through
    // QDialog's default handling.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(replace_, &QPushButton::clicked, this, [this] { choose(WorkspaceApplyMode::Replace); });
    connect(add_, &QPushButton::clicked, this, [this] { choose(WorkspaceApplyMode::Add); });
    adjustSize();
}

void WorkspaceImportChoicePopup::choose(WorkspaceApplyMode mode) {
    // Closed first: the apply step redraws and saves, and may show an error box of its own.
    accept();
    if (on_choice_) {
        on_choice_(mode);
    }
}

void WorkspaceImportChoicePopup::place_over_main_window() {
    // The dialog is sized first so that the width and height used for centring are current. With
    // no main window, it stays where it is.
    adjustSize();
    if (main_window_ == nullptr) {
        return;
    }
    const QRect area = main_window_->frameGeometry();
    // The dialog is centred on the main window's frame geometry, which includes its title bar.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace vantrelle
