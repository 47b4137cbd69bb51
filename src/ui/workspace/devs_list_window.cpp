/*
 * Edits the devs of every team in a working copy of the project's devs list, showing one team at a
 * time, chosen in the combo box. Typed names reach the copy through store_entries, and apply hands
 * the whole map to the host, which may refuse. After a refusal the copy is reloaded from the
 * project state. Each add, delete, photo import or team switch ends in rebuild_rows, which
 * recreates the grid from the copy. Rows follow the host's locks: followed devs are read-only with
 * no delete mark, and linked devs keep a mark but deleting them only shows the locked warning.
 */
#include "ui/workspace/devs_list_window.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/model/sanitizers.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr int ROW_GAP = 2;
constexpr int HEADER_HEIGHT = 20;

// A static empty list lets devs() return a reference for a team that has no entry in the map.
const std::vector<Dev>& no_devs() {
    static const std::vector<Dev> none;
    return none;
}

}  // namespace

// Prefers the first default team while it is still among the team tags, then the first tag. With
// no tags it gives an empty string, which add_dev treats as no team.
std::string first_dialog_team(const ProjectState& state) {
    if (!state.default_team_tags.empty() && contains(state.team_tags, state.default_team_tags[0])) {
        return state.default_team_tags[0];
    }
    return state.team_tags.empty() ? std::string() : state.team_tags.front();
}

QComboBox* make_team_selector(QWidget* parent, const ProjectState& state, const std::string& team) {
    auto* selector = new QComboBox(parent);
    selector->setFont(interface_font(9, true));
    for (const auto& name : state.team_tags) {
        selector->addItem(QString::fromStdString(name));
    }
    selector->setMinimumContentsLength(24);
    selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector->setCurrentText(QString::fromStdString(team));
    selector->setStyleSheet(QStringLiteral(
        "QComboBox { background: #3a3a3a; color: #f0f0f0; border: none; padding: 3px 6px; }"
        "QComboBox QAbstractItemView { background: #2b2b2b; color: #f0f0f0; "
        "selection-background-color: #3a3a3a; }"));
    return selector;
}

DevsListWindow::DevsListWindow(QWidget* parent, Host host)
    : SetupDialog(parent, host.dialog.translate("devs_list")), host_(std::move(host)) {
    const ProjectState& state = host_.state();
    devs_list_ = state.devs_list;
    team_ = first_dialog_team(state);
    selector_ = make_team_selector(this, state, team_);
    body_layout()->addWidget(selector_, 0, Qt::AlignHCenter);
    // activated fires only on user choice, so the setCurrentText call in select_team does not loop
    // back here.
    connect(selector_, &QComboBox::activated, this,
            [this](int index) { select_team(selector_->itemText(index).toStdString()); });
    body_layout()->addWidget(rows_area());
    build_footer(host_.dialog.translate("add"), host_.dialog.translate("ok"));
    connect(add_button(), &QPushButton::clicked, this, [this] { add_dev(); });
    rebuild_rows();
}

const std::vector<Dev>& DevsListWindow::devs() const {
    const auto found = devs_list_.find(team_);
    return found == devs_list_.end() ? no_devs() : found->second;
}

void DevsListWindow::rebuild_rows() {
    // The old entries go with their rows widget; none may report a last edit on the way out.
    for (auto* entries : {&last_entries_, &first_entries_}) {
        for (QLineEdit* entry : *entries) {
            entry->blockSignals(true);
        }
    }
    QWidget* widget = reset_rows_widget(rows_area());
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(ROW_GAP);
    last_entries_.clear();
    first_entries_.clear();
    photo_cells_.clear();
    marks_.clear();
    empty_label_ = nullptr;
    const std::vector<Dev>& list = devs();
    // A team without devs shows only the notice, in an area one header plus one photo tall.
    if (list.empty()) {
        empty_label_ =
            make_setup_label(widget, host_.dialog.translate("no_devs"), SETUP_MUTED_COLOR, 9, false);
        grid->addWidget(empty_label_, 0, 0, Qt::AlignCenter);
        rows_area()->setFixedSize(ROWS_WIDTH, HEADER_HEIGHT + PHOTO_SIZE);
        return;
    }
    // Stretching the outer columns 0 and 5 centers the name, photo and mark columns between them.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(5, 1);
    grid->addWidget(make_column_header(widget, host_.dialog.translate("last_name")), 0, 1);
    grid->addWidget(make_column_header(widget, host_.dialog.translate("first_name")), 0, 2);
    grid->addWidget(make_column_header(widget, host_.dialog.translate("photo")), 0, 3,
                    Qt::AlignHCenter);
    grid->setColumnMinimumWidth(1, NAME_MIN_WIDTH);
    grid->setColumnMinimumWidth(2, NAME_MIN_WIDTH);
    const WorkspaceLocks locks = host_.locks ? host_.locks() : WorkspaceLocks{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Dev& dev = list[i];
        const int index = static_cast<int>(i);
        // A followed dev gets read-only entries, a disabled photo button and no delete mark. A
        // linked dev still gets a mark, drawn in its linked style.
        const bool followed = locks.followed.has_dev(team_, dev);
        const bool linked = locks.linked.has_dev(team_, dev);
        QLineEdit* last = make_setup_entry(widget, QString::fromStdString(dev.last_name), 8, followed);
        QLineEdit* first =
            make_setup_entry(widget, QString::fromStdString(dev.first_name), 8, followed);
        // Leaving a field applies only when a name really changed. Return stores the text and adds
        // a new row, and add_dev then applies.
        for (QLineEdit* entry : {last, first}) {
            connect(entry, &QLineEdit::editingFinished, this, [this] {
                if (store_entries()) {
                    apply();
                }
            });
            connect(entry, &QLineEdit::returnPressed, this, [this] {
                store_entries();
                add_dev();
            });
        }
        auto* photo = new QPushButton(widget);
        photo->setFixedSize(PHOTO_SIZE, PHOTO_SIZE);
        photo->setAutoDefault(false);
        photo->setCursor(Qt::PointingHandCursor);
        photo->setEnabled(!followed);
        const QPixmap thumbnail =
            host_.thumbnail && !dev.image_path.empty() ? host_.thumbnail(dev.image_path) : QPixmap();
        if (!thumbnail.isNull()) {
            photo->setIcon(QIcon(thumbnail));
            photo->setIconSize(QSize(PHOTO_SIZE, PHOTO_SIZE));
            photo->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        } else {
            photo->setText(QStringLiteral("+"));
            photo->setFont(interface_font(12, true));
            photo->setStyleSheet(QStringLiteral(
                "QPushButton { background: #3a3a3a; color: #f0f0f0; border: 1px solid #464646; }"));
        }
        // The row index is captured by value. It stays valid because every add or delete rebuilds
        // all rows.
        connect(photo, &QPushButton::clicked, this, [this, index] { import_photo(index); });
        grid->addWidget(last, index + 1, 1);
        grid->addWidget(first, index + 1, 2);
        grid->addWidget(photo, index + 1, 3);
        QPushButton* mark = nullptr;
        if (!followed) {
            mark = make_delete_mark(widget, linked);
            connect(mark, &QPushButton::clicked, this, [this, index] { delete_dev(index); });
            grid->addWidget(mark, index + 1, 4);
        }
        last_entries_.push_back(last);
        first_entries_.push_back(first);
        photo_cells_.push_back(photo);
        // Followed rows push nullptr, so marks_ stays index-aligned with the entry and photo
        // lists.
        marks_.push_back(mark);
    }
    // Beyond VISIBLE_ROWS the area scrolls instead of growing. With 3 devs and VISIBLE_ROWS at
    // least 3, the height is 20 + 3 × (PHOTO_SIZE + 2) + 2.
    const int shown = std::min(static_cast<int>(list.size()), VISIBLE_ROWS);
    rows_area()->setFixedSize(ROWS_WIDTH, HEADER_HEIGHT + shown * (PHOTO_SIZE + ROW_GAP) + ROW_GAP);
}

// Rows and devs are matched by position, bounded by both lengths. Both names of a row are written
// together, and the result is false when nothing differs or the team has no entry.
bool DevsListWindow::store_entries() {
    const auto found = devs_list_.find(team_);
    if (found == devs_list_.end()) {
        return false;
    }
    bool changed = false;
    for (std::size_t i = 0; i < found->second.size() && i < last_entries_.size(); ++i) {
        Dev& dev = found->second[i];
        const std::string last = last_entries_[i]->text().toStdString();
        const std::string first = first_entries_[i]->text().toStdString();
        if (last != dev.last_name || first != dev.first_name) {
            dev.last_name = last;
            dev.first_name = first;
            changed = true;
        }
    }
    return changed;
}

void DevsListWindow::apply() {
    // Teams left with no devs are dropped before the map goes to the host. devs() then falls back
    // to the empty list.
    std::erase_if(devs_list_, [](const auto& entry) { return entry.second.empty(); });
    if (host_.apply && !host_.apply(devs_list_)) {
        // Refused (a linked dev): the dialog shows what the project holds again.
        devs_list_ = host_.state().devs_list;
        rebuild_rows();
    }
}

void DevsListWindow::select_team(const std::string& team) {
    // The current team's typed names are saved before the switch, because the rebuild drops its
    // entries.
    if (store_entries()) {
        apply();
    }
    team_ = team;
    selector_->setCurrentText(QString::fromStdString(team));
    rebuild_rows();
}

void DevsListWindow::add_dev() {
    if (team_.empty()) {
        return;
    }
    store_entries();
    // The blank dev is applied at once, so the project holds it before the user types a name.
    devs_list_[team_].push_back(Dev{});
    apply();
    rebuild_rows();
    if (!last_entries_.empty()) {
        last_entries_.back()->setFocus();
    }
    // Deferred to the event loop so the scroll range already includes the new row when set to its
    // maximum.
    QTimer::singleShot(0, this, [this] {
        rows_area()->verticalScrollBar()->setValue(rows_area()->verticalScrollBar()->maximum());
    });
    if (add_button()->isVisible()) {
        // Back on the Add button, so several devs are added with clicks in one place.
        QCursor::setPos(add_button()->mapToGlobal(add_button()->rect().center()));
    }
}

void DevsListWindow::delete_dev(int row) {
    auto found = devs_list_.find(team_);
    if (found == devs_list_.end() || row < 0 || row >= static_cast<int>(found->second.size())) {
        return;
    }
    store_entries();
    const WorkspaceLocks locks = host_.locks ? host_.locks() : WorkspaceLocks{};
    const Dev& dev = found->second[static_cast<std::size_t>(row)];
    // Followed devs are ignored silently, since their rows show no mark. Linked devs leave the
    // copy untouched and only warn.
    if (locks.followed.has_dev(team_, dev)) {
        return;
    }
    if (locks.linked.has_dev(team_, dev)) {
        host_.dialog.show_locked_warning(ITEM_DEV);
        return;
    }
    found->second.erase(found->second.begin() + row);
    apply();
    rebuild_rows();
}

void DevsListWindow::import_photo(int row) {
    store_entries();
    if (!host_.import_photo || row < 0 || row >= static_cast<int>(devs().size())) {
        return;
    }
    // The import applies what was typed first, so the photo lands on the dev the user sees.
    apply();
    const std::optional<std::string> path = host_.import_photo(team_, row);
    // The file dialog takes focus away, so the window is raised and activated again whether or not
    // a file was chosen.
    raise();
    activateWindow();
    if (!path) {
        return;
    }
    auto found = devs_list_.find(team_);
    // The row is checked again against the copy before the path is written, since apply ran in
    // between. A second apply stores the photo.
    if (found != devs_list_.end() && row < static_cast<int>(found->second.size())) {
        found->second[static_cast<std::size_t>(row)].image_path = *path;
        apply();
    }
    rebuild_rows();
}

void DevsListWindow::confirm() {
    // Applies even when nothing changed, then closes the dialog.
    store_entries();
    apply();
    close();
}

}  // namespace vantrelle
