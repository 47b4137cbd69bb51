/*
 * Edits reminders per team in a copy of the project's team_reminders map and shows one team at a
 * time, chosen in the team selector. Each row has a text entry, a StayBox check and a delete mark,
 * and the rows are rebuilt from the current team's list after every add, delete or team switch. A
 * text is applied when its entry finishes editing with a changed value, and the host setter's
 * result is ignored. apply first drops teams whose lists became empty, so the map it hands over
 * holds only non-empty lists.
 */
#include "ui/workspace/team_reminders_window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "ui/ribbon/ribbon_style.h"
#include "ui/workspace/devs_list_window.h"

namespace vantrelle {

namespace {

constexpr int ROW_GAP = 2;
// Height reserved for the "stay" header row when the rows area is sized.
constexpr int HEADER_HEIGHT = 20;

// A static empty list lets reminders() return a reference for a team that has no entry in the map.
const std::vector<TeamReminder>& no_reminders() {
    static const std::vector<TeamReminder> none;
    return none;
}

}  // namespace

StayBox::StayBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
}

// The 11 x 11 rect from (2, 2) to (12, 12) is shrunk by 1 px to a 10 x 10 square; the tick is
// drawn only when the box is checked, and a click toggles the state before clicked reports it.
void StayBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(qcolor("#8f8f8f"), 1));
    painter.setBrush(qcolor("#242424"));
    painter.drawRect(QRect(QPoint(2, 2), QPoint(12, 12)).adjusted(0, 0, -1, -1));
    if (isChecked()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{4, 7}, {6, 10}, {11, 4}};
        painter.drawPolyline(tick, 3);
    }
}

TeamRemindersWindow::TeamRemindersWindow(QWidget* parent, Host host)
    : SetupDialog(parent, host.dialog.translate("team_reminders")), host_(std::move(host)) {
    const ProjectState& state = host_.state();
    reminders_ = state.team_reminders;
    team_ = first_dialog_team(state);
    selector_ = make_team_selector(this, state, team_);
    body_layout()->addWidget(selector_, 0, Qt::AlignHCenter);
    connect(selector_, &QComboBox::activated, this,
            [this](int index) { select_team(selector_->itemText(index).toStdString()); });
    body_layout()->addWidget(rows_area());
    build_footer(host_.dialog.translate("add"), host_.dialog.translate("ok"));
    connect(add_button(), &QPushButton::clicked, this, [this] { add_reminder(); });
    rebuild_rows();
}

// The current team's list, or the shared empty one when the team has none.
const std::vector<TeamReminder>& TeamRemindersWindow::reminders() const {
    const auto found = reminders_.find(team_);
    return found == reminders_.end() ? no_reminders() : found->second;
}

void TeamRemindersWindow::rebuild_rows() {
    // Keeps editingFinished from entries that are about to be discarded from storing texts and
    // applying them during teardown.
    for (QLineEdit* entry : entries_) {
        entry->blockSignals(true);
    }
    QWidget* widget = reset_rows_widget(rows_area());
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(ROW_GAP);
    entries_.clear();
    boxes_.clear();
    marks_.clear();
    empty_label_ = nullptr;
    const QFontMetrics metrics(interface_font(8));
    // The text column plus 46 for the stay column, matching its minimum below, 22 for the mark and
    // 12 more: a 5 px average character width gives 5 * 42 + 8 + 46 + 22 + 12 = 298 px.
    const int width = metrics.averageCharWidth() * 42 + 8 + 46 + 22 + 12;
    const std::vector<TeamReminder>& list = reminders();
    if (list.empty()) {
        empty_label_ = make_setup_label(widget, host_.dialog.translate("no_reminders"),
                                        SETUP_MUTED_COLOR, 9, false);
        grid->addWidget(empty_label_, 0, 0, Qt::AlignCenter);
        rows_area()->setFixedSize(width, 40);
        return;
    }
    // Row 0 holds the header, so reminder i sits in grid row i + 1.
    grid->setColumnStretch(0, 1);
    grid->addWidget(make_column_header(widget, host_.dialog.translate("stay")), 0, 1,
                    Qt::AlignHCenter);
    grid->setColumnMinimumWidth(1, 46);
    int row_height = 22;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        QLineEdit* entry = make_setup_entry(widget, QString::fromStdString(list[i].text), 8, false);
        // Applies only when some text actually changed, so leaving an entry untouched sends
        // nothing.
        connect(entry, &QLineEdit::editingFinished, this, [this] {
            if (store_entries()) {
                apply();
            }
        });
        // Return stores the texts and starts a new reminder, whose entry then takes focus.
        connect(entry, &QLineEdit::returnPressed, this, [this] {
            store_entries();
            add_reminder();
        });
        auto* box = new StayBox(widget);
        box->setChecked(list[i].stay);
        connect(box, &QAbstractButton::clicked, this,
                [this, index](bool checked) { set_stay(index, checked); });
        // Reminder marks are never locked.
        QPushButton* mark = make_delete_mark(widget, false);
        connect(mark, &QPushButton::clicked, this, [this, index] { delete_reminder(index); });
        grid->addWidget(entry, index + 1, 0);
        grid->addWidget(box, index + 1, 1, Qt::AlignCenter);
        grid->addWidget(mark, index + 1, 2);
        entries_.push_back(entry);
        boxes_.push_back(box);
        marks_.push_back(mark);
        row_height = std::max(row_height, entry->sizeHint().height());
    }
    const int count = static_cast<int>(list.size());
    // From SCROLL_FROM reminders on, the area is sized for VISIBLE_ROWS rows and the rest scroll;
    // unlike the key dates dialog, there is no pixel cap.
    const int shown = count >= SCROLL_FROM ? VISIBLE_ROWS : count;
    rows_area()->setFixedSize(width, HEADER_HEIGHT + shown * (row_height + ROW_GAP) + ROW_GAP);
}

// Returns false when the current team has no list, and true only when a stored text differed from
// its entry.
bool TeamRemindersWindow::store_entries() {
    const auto found = reminders_.find(team_);
    if (found == reminders_.end()) {
        return false;
    }
    bool changed = false;
    for (std::size_t i = 0; i < found->second.size() && i < entries_.size(); ++i) {
        const std::string text = entries_[i]->text().toStdString();
        if (text != found->second[i].text) {
            found->second[i].text = text;
            changed = true;
        }
    }
    return changed;
}

void TeamRemindersWindow::apply() {
    // After the last reminder of a team is deleted, the team's key disappears from the map and
    // reminders() falls back to the empty list.
    std::erase_if(reminders_, [](const auto& entry) { return entry.second.empty(); });
    if (host_.apply) {
        host_.apply(reminders_);
    }
}

void TeamRemindersWindow::select_team(const std::string& team) {
    // The old team's pending texts are applied before the switch; setCurrentText keeps the
    // selector in step when this is called directly.
    if (store_entries()) {
        apply();
    }
    team_ = team;
    selector_->setCurrentText(QString::fromStdString(team));
    rebuild_rows();
}

void TeamRemindersWindow::add_reminder() {
    // Without a current team nothing is added.
    if (team_.empty()) {
        return;
    }
    store_entries();
    // operator[] creates the team's list when it is missing.
    reminders_[team_].push_back(TeamReminder{});
    apply();
    rebuild_rows();
    if (!entries_.empty()) {
        entries_.back()->setFocus();
    }
    QTimer::singleShot(0, this, [this] {
        rows_area()->verticalScrollBar()->setValue(rows_area()->verticalScrollBar()->maximum());
    });
}

void TeamRemindersWindow::delete_reminder(int row) {
    auto found = reminders_.find(team_);
    if (found == reminders_.end() || row < 0 || row >= static_cast<int>(found->second.size())) {
        return;
    }
    store_entries();
    found->second.erase(found->second.begin() + row);
    apply();
    rebuild_rows();
}

void TeamRemindersWindow::set_stay(int row, bool stay) {
    auto found = reminders_.find(team_);
    if (found == reminders_.end() || row < 0 || row >= static_cast<int>(found->second.size())) {
        return;
    }
    store_entries();
    found->second[static_cast<std::size_t>(row)].stay = stay;
    // The box is set explicitly so that it stays in step when this is called directly; no rebuild
    // happens, so any text being typed is kept.
    boxes_.at(static_cast<std::size_t>(row))->setChecked(stay);
    apply();
}

void TeamRemindersWindow::confirm() {
    // Applies even when nothing changed, then closes, which deletes the dialog.
    store_entries();
    apply();
    close();
}

}  // namespace vantrelle
