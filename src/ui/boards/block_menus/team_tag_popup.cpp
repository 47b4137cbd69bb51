/*
 * Builds a check list of team rows, each a mark label, a color chip and the name, above Clear,
 * Select all and OK buttons. Clicks never change the marks directly: each one calls a command,
 * then refresh_marks asks commands_.marks for the current states and repaints every mark from
 * them. rows_ and marks_ map team names to their widgets and are filled once, in the constructor.
 * The pop-up closes on OK, on Escape, or when the application focus settles on a widget outside
 * it.
 */
#include "ui/boards/block_menus/team_tag_popup.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Teams on every target get a mark in this color, teams on only some targets one in
// PARTLY_CHECKED_COLOR.
constexpr std::string_view CHECKED_COLOR = "#ffffff";
constexpr std::string_view PARTLY_CHECKED_COLOR = "#050505";

QLabel* make_text(QWidget* parent, const QString& text, int point_size, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setFont(interface_font(point_size, bold));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, qcolor("#f0f0f0"));
    label->setPalette(colors);
    return label;
}

// A linear search for an exact match of the whole name.
bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

TeamTagPopup::TeamTagPopup(QWidget* parent, std::vector<Team> teams, const Labels& labels,
                           Commands commands)
    : PopupFrame(parent, "#202020", 8), commands_(std::move(commands)) {
    QVBoxLayout* layout = panel_layout();
    layout->setSpacing(2);
    // An empty title adds no title line, as for the ribbon's pop-up.
    if (!labels.title.isEmpty()) {
        layout->addWidget(make_text(panel(), labels.title, 9, true));
    }
    for (const Team& team : teams) {
        auto* row = new QWidget(panel());
        row->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 1, 0, 1);
        line->setSpacing(6);
        QLabel* mark = make_text(row, {}, 10, true);
        // The mark column is fixed to the check mark's width plus 4 px, so chips and names line up
        // whether a row shows a mark or not.
        mark->setFixedWidth(mark->fontMetrics().horizontalAdvance(QStringLiteral("✓")) + 4);
        auto* chip = new QFrame(row);
        chip->setFixedSize(12, 12);
        chip->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid #101010;").arg(team.color.name()));
        line->addWidget(mark);
        line->addWidget(chip);
        line->addWidget(make_text(row, QString::fromStdString(team.name), 9, false), 1);
        // A click anywhere on the row toggles the team, labels included.
        row->installEventFilter(this);
        // The row's children ignore the mouse, so presses and releases reach the row itself, where
        // the event filter sees them.
        for (QObject* child : row->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
        }
        layout->addWidget(row);
        // Rows are keyed by team name; two teams with the same name leave only the last one's
        // widgets in the maps.
        rows_[team.name] = row;
        marks_[team.name] = mark;
    }
    auto* separator = new QFrame(panel());
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background: #4a4a4a;"));
    layout->addSpacing(4);
    layout->addWidget(separator);
    layout->addSpacing(4);
    clear_ = make_popup_button(panel(), labels.clear, "#ffffff", "#464646", 8, 4, true);
    select_all_ = make_popup_button(panel(), labels.select_all, "#ffffff", "#464646", 8, 4, true);
    ok_ = make_popup_button(panel(), labels.ok, "#ffffff", "#464646", 8, 4, true);
    for (QPushButton* button : {clear_, select_all_, ok_}) {
        layout->addWidget(button);
        layout->addSpacing(4);
    }
    // Clear and Select all refresh the marks after their command, and also when the command is
    // missing.
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (commands_.clear) {
            commands_.clear();
        }
        refresh_marks();
    });
    connect(select_all_, &QPushButton::clicked, this, [this] {
        if (commands_.select_all) {
            commands_.select_all();
        }
        refresh_marks();
    });
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    // The first refresh shows the marks as they are when the pop-up opens.
    refresh_marks();

    // The pop-up takes the focus once shown, and closes when the focus has gone elsewhere.
    QTimer::singleShot(FOCUS_DELAY_MS, this, [this] {
        activateWindow();
        setFocus(Qt::PopupFocusReason);
    });
    // The application-wide focusChanged signal is how a focus move elsewhere reaches the pop-up;
    // with this as context, the connection ends when the pop-up is deleted.
    connect(qApp, &QApplication::focusChanged, this, &TeamTagPopup::on_focus_changed);
}

void TeamTagPopup::on_focus_changed(QWidget* old_widget, QWidget* now) {
    // Counts only a move from the pop-up or one of its children to a non-null widget outside it; a
    // move to null, or within the pop-up, is ignored.
    const bool left = old_widget != nullptr && (old_widget == this || isAncestorOf(old_widget)) &&
                      now != nullptr && now != this && !isAncestorOf(now);
    if (!left) {
        return;
    }
    // The close waits FOCUS_CHECK_DELAY_MS and looks at the focus again, so a focus that has come
    // back inside by then keeps the pop-up open.
    QTimer::singleShot(FOCUS_CHECK_DELAY_MS, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus != this && !isAncestorOf(focus)) {
            close();
        }
    });
}

bool TeamTagPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The released row is found by scanning rows_; a release on any other watched object falls
        // through to the base filter.
        for (const auto& [team, row] : rows_) {
            if (row == watched) {
                const std::string name = team;  // the refresh below keeps rows_, but be safe
                if (commands_.toggle) {
                    commands_.toggle(name);
                }
                refresh_marks();
                return true;
            }
        }
    }
    return PopupFrame::eventFilter(watched, event);
}

void TeamTagPopup::refresh_marks() {
    // Without a marks command the states are empty and every mark is cleared.
    const TeamTagStates states = commands_.marks ? commands_.marks() : TeamTagStates{};
    for (const auto& [team, mark] : marks_) {
        const bool checked = contains(states.all, team);
        // A team listed in both all and some counts as fully checked.
        const bool partly = !checked && contains(states.some, team);
        // Partly checked teams show the same check mark; only its color tells them apart.
        mark->setText(checked || partly ? QStringLiteral("✓") : QString());
        QPalette colors = mark->palette();
        colors.setColor(QPalette::WindowText,
                        qcolor(checked ? CHECKED_COLOR : PARTLY_CHECKED_COLOR));
        mark->setPalette(colors);
    }
}

// An unknown team gives null, and mark_text and mark_color below give an empty string and an
// invalid QColor.
QWidget* TeamTagPopup::team_row(const std::string& team) const {
    const auto found = rows_.find(team);
    return found == rows_.end() ? nullptr : found->second;
}

QString TeamTagPopup::mark_text(const std::string& team) const {
    const auto found = marks_.find(team);
    return found == marks_.end() ? QString() : found->second->text();
}

QColor TeamTagPopup::mark_color(const std::string& team) const {
    const auto found = marks_.find(team);
    return found == marks_.end() ? QColor() : found->second->palette().color(QPalette::WindowText);
}

}  // namespace vantrelle
