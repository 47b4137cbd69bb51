/*
 * Builds a month calendar widget: a header with "<" and ">" buttons around a month-and-year label,
 * a row of weekday captions, and a fixed 6 by 7 grid of day buttons that is reused for every
 * month. year_ and month_ hold the month on display and selected_ the chosen date. Arrow clicks,
 * day clicks and select_date all update that state and end in draw_month, which blanks the whole
 * grid and then numbers the cells the month covers. A day button holds no date; its date is worked
 * out at click time from its grid index and the month then shown.
 */
#include "ui/dialogs/calendar_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Fallback names, indexed by month minus one in month_name.
constexpr std::array<const char*, 12> ENGLISH_MONTHS = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> WEEKDAY_CAPTIONS = {"Mon", "Tue", "Wed", "Thu",
                                                         "Fri", "Sat", "Sun"};

// Disabled cells get text in the same shade as the default cell background, so a blank cell shows
// nothing.
QString day_style(std::string_view background, bool enabled) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 1px; }")
        .arg(to_qstring(background),
             enabled ? QStringLiteral("#f0f0f0") : QStringLiteral("#303030"));
}

}  // namespace

CalendarPicker::CalendarPicker(QWidget* parent, const QDate& date, Translate translate)
    : QWidget(parent), translate_(std::move(translate)) {
    // An invalid date, such as a default QDate, falls back to today, so selected_, year_ and
    // month_ always describe a real date.
    selected_ = date.isValid() ? date : QDate::currentDate();
    year_ = selected_.year();
    month_ = selected_.month();
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, qcolor("#242424"));
    setPalette(colors);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout();
    const QString arrow_style = QStringLiteral(
        "QPushButton { background: #303030; color: #f0f0f0; border: none; padding: 2px 8px; }");
    previous_ = new QPushButton(QStringLiteral("<"), this);
    next_ = new QPushButton(QStringLiteral(">"), this);
    for (QPushButton* button : {previous_, next_}) {
        button->setStyleSheet(arrow_style);
        button->setFont(interface_font(9));
        // The advance of "000" plus 16 covers the 8 pixels of padding on each side.
        button->setFixedWidth(
            QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("000")) + 16);
    }
    month_label_ = new QLabel(this);
    month_label_->setFont(interface_font(9, true));
    month_label_->setAlignment(Qt::AlignCenter);
    month_label_->setStyleSheet(QStringLiteral("color: #f0f0f0;"));
    // The room for 18 digits keeps the header from changing width as shorter or longer month names
    // are shown.
    month_label_->setMinimumWidth(
        QFontMetrics(month_label_->font()).horizontalAdvance(QString(18, u'0')));
    header->addWidget(previous_);
    header->addWidget(month_label_, 1);
    header->addWidget(next_);
    layout->addLayout(header);
    connect(previous_, &QPushButton::clicked, this, [this] { show_previous_month(); });
    connect(next_, &QPushButton::clicked, this, [this] { show_next_month(); });

    auto* grid = new QGridLayout();
    grid->setSpacing(1);
    grid->setContentsMargins(0, 10, 0, 0);
    // Every column gets the same width: four digits plus 4 pixels.
    const int cell_width = QFontMetrics(interface_font(9)).horizontalAdvance(QString(4, u'0')) + 4;
    for (int column = 0; column < 7; ++column) {
        auto* caption = new QLabel(
            QString::fromLatin1(WEEKDAY_CAPTIONS[static_cast<std::size_t>(column)]), this);
        caption->setFont(interface_font(8, true));
        caption->setStyleSheet(QStringLiteral("color: #a8a8a8; padding-bottom: 4px;"));
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, column);
    }
    // 42 cells are six rows of seven. A 31-day month starting on a Sunday has offset 6, so it
    // needs cells 6 to 36, which is more than five rows hold.
    for (int index = 0; index < DAY_BUTTON_COUNT; ++index) {
        auto* button = new QPushButton(this);
        button->setFont(interface_font(9));
        button->setFixedWidth(cell_width);
        button->setFlat(true);
        // Row 0 holds the weekday captions, so day rows start at 1.
        grid->addWidget(button, 1 + index / 7, index % 7);
        days_[static_cast<std::size_t>(index)] = button;
        // The date is computed from the current year_ and month_, not captured, so the same button
        // stays right after the month changes. If the 1st is a Wednesday, the offset is 2 and
        // index 2 gives the 1st. Cells outside the month are disabled by draw_month, so they
        // cannot be clicked.
        connect(button, &QPushButton::clicked, this, [this, index] {
            const QDate first(year_, month_, 1);
            const int offset = first.dayOfWeek() - 1;
            select_date(first.addDays(index - offset));
        });
    }
    layout->addLayout(grid);
    draw_month();
}

// The key is "month_" plus the number, for example "month_3". A translation is used only if it is
// non-empty and differs from the key.
QString CalendarPicker::month_name(int month) const {
    const std::string key = "month_" + std::to_string(month);
    if (translate_) {
        const std::string name = translate_(key);
        if (!name.empty() && name != key) {
            return to_qstring(name);
        }
    }
    // Expects month to be 1 to 12; shown months always come from a valid QDate.
    return QString::fromLatin1(ENGLISH_MONTHS[static_cast<std::size_t>(month - 1)]);
}

void CalendarPicker::show_previous_month() {
    // Stepping from the first of the month lets QDate carry the year: January 2024 goes back to
    // December 2023.
    const QDate previous = QDate(year_, month_, 1).addMonths(-1);
    year_ = previous.year();
    month_ = previous.month();
    draw_month();
}

void CalendarPicker::show_next_month() {
    const QDate next = QDate(year_, month_, 1).addMonths(1);
    year_ = next.year();
    month_ = next.month();
    draw_month();
}

// A valid date also jumps the display to its month, so the selection is always visible.
void CalendarPicker::select_date(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    selected_ = date;
    year_ = date.year();
    month_ = date.month();
    draw_month();
}

void CalendarPicker::draw_month() {
    month_label_->setText(month_name(month_) + u' ' + QString::number(year_));
    // Every cell is reset first, so a cell that held a day in the previous month does not keep its
    // number in a shorter or differently aligned month.
    for (QPushButton* button : days_) {
        button->setText({});
        button->setEnabled(false);
        button->setStyleSheet(day_style("#303030", false));
    }
    const QDate first(year_, month_, 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, which gives 0 to 6 leading blank cells.
    const int offset = first.dayOfWeek() - 1;  // Monday first
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(year_, month_, day);
        // For a month starting on a Friday, the offset is 4: day 1 lands in cell 4 and day 31 in
        // cell 34.
        QPushButton* button = days_[static_cast<std::size_t>(offset + day - 1)];
        button->setText(QString::number(day));
        button->setEnabled(true);
        // The selected day's green wins over weekend shading; days 6 and 7 are Saturday and
        // Sunday.
        const std::string_view background = date == selected_       ? "#2f9e44"
                                            : date.dayOfWeek() >= 6 ? "#3a3a3a"
                                                                    : "#303030";
        button->setStyleSheet(day_style(background, true));
    }
}

}  // namespace vantrelle
