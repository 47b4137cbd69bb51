/*
 * A frameless tool window for editing period settings. The constructor passes the given settings
 * through clamp_period_settings into working_ and fills the controls from that. From then on, the
 * controls hold weeks, first number, start mode and yearly restart, while start_month and
 * start_day live only in working_ and change only through the date chooser. current_settings
 * merges the two, and confirm closes the window before passing that result to on_apply. The
 * chooser is a self-deleting DateChoiceWindow held in a QPointer, so the pointer reads null once
 * it is gone.
 */
#include "ui/dialogs/sprint_settings_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/timeline/periods.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// A whole number of at least 1; anything else gives 1.
int whole_number_at_least_one(const QString& text) {
    // The text is trimmed, so " 3 " reads as 3; "0", "-2", "" and "abc" all give 1.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 1 ? value : 1;
}

}  // namespace

SprintSettingsWindow::SprintSettingsWindow(QWidget* parent, const PeriodSettings& settings,
                                           int range_begin_year, Texts texts,
                                           std::function<void(const PeriodSettings&)> on_apply)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint),
      working_(clamp_period_settings(settings)),
      range_begin_year_(range_begin_year),
      texts_(std::move(texts)),
      on_apply_(std::move(on_apply)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("period_settings"));
    setStyleSheet(QStringLiteral(
        "#period_settings { background: #303030; border: 1px solid #6a6a6a; }"
        "QLabel, QCheckBox { color: #f0f0f0; }"
        "QLineEdit { background: #3a3a3a; color: #f0f0f0; border: none; }"
        "QPushButton#ok, QPushButton#cancel { background: #3a3a3a; color: #f0f0f0; border: none; }"
        "QPushButton#ok:pressed, QPushButton#cancel:pressed { background: #4a4a4a; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    auto* title = new QLabel(to_qstring(t("edit_period", {{"item", texts_.plural}})), this);
    title->setFont(interface_font(11, true));
    layout->addWidget(title);

    // Each entry fits four bold digits plus 8 pixels.
    const int entry_width =
        QFontMetrics(interface_font(9, true)).horizontalAdvance(QString(4, u'0')) + 8;
    const auto make_entry = [&](const QString& value) {
        auto* entry = new QLineEdit(value, this);
        entry->setFont(interface_font(9, true));
        entry->setAlignment(Qt::AlignCenter);
        entry->setFixedWidth(entry_width);
        return entry;
    };
    const auto make_label = [&](const std::string& text) {
        auto* label = new QLabel(to_qstring(text), this);
        label->setFont(interface_font(9));
        return label;
    };

    auto* duration = new QHBoxLayout();
    duration->addWidget(make_label(t("sprint_duration", {{"item", texts_.singular}})));
    weeks_ = make_entry(QString::number(working_.weeks));
    duration->addWidget(weeks_);
    // The label starts empty; refresh_week_label at the end of the constructor fills it.
    week_label_ = make_label({});
    duration->addWidget(week_label_);
    duration->addStretch(1);
    layout->addLayout(duration);
    // textEdited fires only on user typing, so the label follows what is typed without reacting to
    // programmatic text changes.
    connect(weeks_, &QLineEdit::textEdited, this, [this] { refresh_week_label(); });

    auto* start = new QHBoxLayout();
    start->setSpacing(8);
    start_mode_ = new QComboBox(this);
    start_mode_->setFont(interface_font(9));
    start_mode_->addItem(to_qstring(t("start_first_monday")));
    start_mode_->addItem(to_qstring(t("start_from_date")));
    start_mode_->setMinimumWidth(
        QFontMetrics(start_mode_->font()).horizontalAdvance(QString(42, u'0')));
    // Any start_mode other than "date" is shown as the first-Monday choice.
    start_mode_->setCurrentIndex(working_.start_mode == "date" ? 1 : 0);
    start->addWidget(start_mode_);
    date_button_ = new QPushButton(this);
    date_button_->setFont(interface_font(9, true));
    date_button_->setMinimumWidth(
        QFontMetrics(date_button_->font()).horizontalAdvance(QString(12, u'0')));
    start->addWidget(date_button_);
    layout->addLayout(start);
    // activated fires only on a user choice, so setting the index above does not open a chooser
    // during construction.
    connect(start_mode_, &QComboBox::activated, this,
            [this](int index) { on_start_mode_chosen(index); });
    // In first-Monday mode, the date button only displays the computed start date.
    connect(date_button_, &QPushButton::clicked, this, [this] {
        if (start_mode_->currentIndex() == 1) {
            open_date_chooser();
        }
    });

    restart_ = new QCheckBox(to_qstring(t("restart_numbering_yearly")), this);
    restart_->setFont(interface_font(9));
    restart_->setChecked(working_.restart_each_year);
    layout->addWidget(restart_);

    auto* first = new QHBoxLayout();
    first->addWidget(make_label(t("first_period_number", {{"item", texts_.singular}})));
    first_number_ = make_entry(to_qstring(format_period_number(working_.first_number)));
    first->addWidget(first_number_);
    first->addStretch(1);
    layout->addLayout(first);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    ok_ = new QPushButton(to_qstring(t("ok")), this);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setStyleSheet(QStringLiteral("padding: 3px 18px;"));
    cancel_ = new QPushButton(to_qstring(t("cancel")), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setStyleSheet(QStringLiteral("padding: 3px 14px;"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    // Cancel never calls on_apply; working_ is dropped with the window.
    connect(cancel_, &QPushButton::clicked, this, [this] { close(); });

    // Both refreshes wait until every widget exists, since they read weeks_ and start_mode_.
    refresh_week_label();
    refresh_date_button();
}

SprintSettingsWindow::~SprintSettingsWindow() {
    if (chooser_) {
        // The QPointer is null if the chooser has already closed and been deleted.
        chooser_->close();  // a chooser never outlives its dialog
    }
}

std::string SprintSettingsWindow::t(std::string_view key, const PlaceholderValues& values) const {
    // Without translate, the key itself is returned and the placeholder values are ignored.
    return texts_.translate ? texts_.translate(key, values) : std::string(key);
}

void SprintSettingsWindow::show_centered() {
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        // The frame is centred on the owner's window, and std::max keeps it from going past the
        // left or top edge. With an owner at x 0 that is 300 wide and a frame 400 wide, x would be
        // -50 and becomes 0.
        move(std::max(0, area.left() + (area.width() - width()) / 2),
             std::max(0, area.top() + (area.height() - height()) / 2));
    }
    show();
    raise();
    activateWindow();
    // Focus lets keyPressEvent receive Escape.
    setFocus();
}

void SprintSettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SprintSettingsWindow::refresh_week_label() {
    bool ok = false;
    const int weeks = weeks_->text().trimmed().toInt(&ok);
    // Text that does not parse counts as 2, so the label takes a plural form. Any parsed number,
    // including 0 or a negative, is passed as typed.
    const std::int64_t count = ok ? weeks : 2;
    // Without translate_plural, the label always reads "week".
    week_label_->setText(to_qstring(texts_.translate_plural ? texts_.translate_plural("week", count)
                                                            : std::string("week")));
}

void SprintSettingsWindow::refresh_date_button() {
    // The copy takes its mode from the combo box, so the button previews the start date in
    // range_begin_year_ for the mode now chosen, before OK.
    PeriodSettings shown = working_;
    shown.start_mode = start_mode_->currentIndex() == 1 ? "date" : "first_monday";
    date_button_->setText(
        get_period_start_date_for_year(range_begin_year_, shown).toString(Qt::ISODate));
    // In first-Monday mode, the button is greyed and shows the arrow cursor, marking the date as
    // display only.
    const bool active = start_mode_->currentIndex() == 1;
    date_button_->setStyleSheet(
        active ? QStringLiteral("background: #3a3a3a; color: #f0f0f0; border: none;")
               : QStringLiteral("background: #2c2c2c; color: #8a8a8a; border: none;"));
    date_button_->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SprintSettingsWindow::on_start_mode_chosen(int index) {
    refresh_date_button();
    // Choosing date mode opens the chooser at once; choosing first Monday closes any open one.
    if (index == 1) {
        open_date_chooser();
    } else if (chooser_) {
        chooser_->close();
    }
}

void SprintSettingsWindow::open_date_chooser() {
    // Only one chooser exists at a time; asking again just brings it to the front.
    if (chooser_) {
        chooser_->raise();
        return;
    }
    // The chooser starts on the date the button shows, parsed back from its ISO text.
    const QDate shown = QDate::fromString(date_button_->text(), Qt::ISODate);
    chooser_ = new DateChoiceWindow(
        this, shown,
        [this](const QDate& date) {
            // The day and month are kept; the year is the project's.
            working_.start_mode = "date";
            // refresh_date_button then shows this day and month in range_begin_year_.
            working_.start_month = date.month();
            working_.start_day = date.day();
            refresh_date_button();
        },
        [this](std::string_view key) { return t(key); });
    // destroyed fires when the chooser is deleted. The zero-delay timer waits until control
    // returns to the event loop before raising this frame and making it the active window again.
    connect(chooser_, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
        });
    });
    // open() shows the chooser and returns at once; the chosen date comes back only through the
    // callback.
    chooser_->open();
}

PeriodSettings SprintSettingsWindow::current_settings() const {
    PeriodSettings result = working_;
    // The fields are read at call time, so typed text counts without any further action.
    result.weeks = whole_number_at_least_one(weeks_->text());
    result.first_number = whole_number_at_least_one(first_number_->text());
    result.start_mode = start_mode_->currentIndex() == 1 ? "date" : "first_monday";
    result.restart_each_year = restart_->isChecked();
    return result;
}

void SprintSettingsWindow::confirm() {
    const PeriodSettings result = current_settings();
    auto callback = on_apply_;
    // The callback is copied before close, which deletes this window, and it runs after the window
    // has closed.
    close();
    if (callback) {
        callback(result);
    }
}

}  // namespace vantrelle
