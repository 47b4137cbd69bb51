/*
 * Implements the team setup dialog. The constructor builds one editable row per project team,
 * filling in its stored color (or a palette color chosen by position) and the team's lock state.
 * Adding or deleting a row edits rows_ and then rebuilds the whole grid, which refills entries_,
 * dots_ and marks_ by index, so after each rebuild the widget vectors line up with rows_. Typing
 * and color picks write straight into rows_. confirm gathers the rows through collect and passes
 * them to the apply callback, and it closes only when that callback accepts them.
 */
#include "ui/workspace/team_setup_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/model/constants.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view NEW_TEAM_COLOR = "#8a6f9f";
// The rows area's height is clamped between these two bounds; rebuild_rows shows the arithmetic.
constexpr int MAX_ROWS_HEIGHT = 390;
constexpr int MIN_ROWS_HEIGHT = 120;

}  // namespace

TeamTagSetupWindow::TeamTagSetupWindow(QWidget* parent, const ProjectState& state,
                                       const WorkspaceLocks& locks, SetupDialogHost host,
                                       std::function<bool(const std::vector<TeamSetupRow>&)> apply)
    : SetupDialog(parent, host.translate("team_tag_setup")),
      host_(std::move(host)),
      apply_(std::move(apply)) {
    for (std::size_t i = 0; i < state.team_tags.size(); ++i) {
        const std::string& team = state.team_tags[i];
        const auto color = state.team_colors.find(team);
        Row row;
        row.name = QString::fromStdString(team);
        // A team with no stored color takes a palette entry by its position, wrapping with modulo.
        // With a palette of 8 colors, the tenth team (i = 9) takes entry 1.
        row.color = QString::fromStdString(
            color != state.team_colors.end()
                ? color->second
                : std::string(BLOCK_COLOR_PALETTE[i % BLOCK_COLOR_PALETTE.size()]));
        // was records the name the team had when the dialog opened. Rows added later by add_row
        // keep it empty.
        row.was = team;
        row.followed = locks.followed.has_team(team);
        row.linked = locks.linked.has_team(team);
        rows_.push_back(std::move(row));
    }
    body_layout()->addWidget(rows_area());
    build_footer(host_.translate("add"), host_.translate("ok"));
    connect(add_button(), &QPushButton::clicked, this, [this] { add_row(); });
    rebuild_rows();
}

void TeamTagSetupWindow::rebuild_rows() {
    // Each rebuild starts from the widget that reset_rows_widget returns. Because the lambdas
    // below capture the row index, rebuilding after every add or delete keeps each signal tied to
    // the row now at that position.
    QWidget* widget = reset_rows_widget(rows_area());
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(make_column_header(widget, host_.translate("team")), 0, 0);
    grid->addWidget(make_column_header(widget, host_.translate("color")), 0, 1, Qt::AlignHCenter);
    grid->setColumnMinimumWidth(0, NAME_MIN_WIDTH);
    grid->setColumnMinimumWidth(2, 24);
    entries_.clear();
    dots_.clear();
    marks_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const int index = static_cast<int>(i);
        QLineEdit* entry = make_setup_entry(widget, row.name, 9, row.followed);
        // Edits go straight into rows_, so text typed so far survives the rebuild that add_row or
        // delete_row triggers.
        connect(entry, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { rows_[static_cast<std::size_t>(index)].name = text; });
        // Pressing Enter in any name entry appends a new row rather than confirming the dialog.
        connect(entry, &QLineEdit::returnPressed, this, [this] { add_row(); });
        auto* dot = new ColorDotButton(widget, row.color, QSize(42, 28), 20);
        dot->setEnabled(!row.followed);
        connect(dot, &QPushButton::clicked, this, [this, index] { open_color_popup(index); });
        grid->addWidget(entry, index + 1, 0);
        grid->addWidget(dot, index + 1, 1, Qt::AlignHCenter);
        QPushButton* mark = nullptr;
        // A followed team gets a disabled dot and no delete mark. marks_ still receives a null
        // entry for it, so its indices keep matching rows_.
        if (!row.followed) {
            mark = make_delete_mark(widget, row.linked);
            connect(mark, &QPushButton::clicked, this, [this, index] { delete_row(index); });
            grid->addWidget(mark, index + 1, 2);
        }
        entries_.push_back(entry);
        dots_.push_back(dot);
        marks_.push_back(mark);
    }
    // The stretch on the row after the last team pushes the rows to the top when the area is
    // taller than they need.
    grid->setRowStretch(static_cast<int>(rows_.size()) + 1, 1);
    const int count = static_cast<int>(rows_.size());
    // The height fits the header plus the rows, within the bounds. For example, 2 teams give
    // (2+1)*36+6 = 114, raised to 120; 10 teams give 402, cut to 390, and the area then scrolls.
    rows_area()->setFixedSize(
        ROWS_WIDTH,
        std::min(MAX_ROWS_HEIGHT, std::max(MIN_ROWS_HEIGHT, (count + 1) * ROW_HEIGHT + 6)));
}

void TeamTagSetupWindow::add_row() {
    Row row;
    row.color = to_qstring(NEW_TEAM_COLOR);
    rows_.push_back(std::move(row));
    rebuild_rows();
    QLineEdit* entry = entries_.back();
    entry->setFocus();
    rows_area()->ensureWidgetVisible(entry);
    // This runs on a later pass of the event loop, after the rebuilt layout has been processed, so
    // the scroll bar's maximum can include the new row.
    QTimer::singleShot(0, this, [this] {
        rows_area()->verticalScrollBar()->setValue(rows_area()->verticalScrollBar()->maximum());
    });
}

void TeamTagSetupWindow::delete_row(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    const Row& target = rows_[static_cast<std::size_t>(row)];
    // Followed rows are never removed. Linked rows show the locked warning and stay in place.
    if (target.followed) {
        return;
    }
    if (target.linked) {
        host_.show_locked_warning(ITEM_TEAM);
        return;
    }
    rows_.erase(rows_.begin() + row);
    rebuild_rows();
}

void TeamTagSetupWindow::set_row_color(int row, const QString& color) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    rows_[static_cast<std::size_t>(row)].color = color;
    dots_[static_cast<std::size_t>(row)]->set_color(color);
}

void TeamTagSetupWindow::open_color_popup(int row) {
    ColorPalettePopup::Options options;
    // This uses at(), whereas set_row_color checks the range and returns quietly.
    options.current_color = rows_.at(static_cast<std::size_t>(row)).color.toStdString();
    options.cancel_label = host_.translate("cancel");
    // The popup's callback can fire after this dialog is gone; the guarded pointer then turns the
    // pick into a no-op.
    QPointer<TeamTagSetupWindow> self(this);
    auto* popup = new ColorPalettePopup(this, options, [self, row](const std::string& color) {
        if (self) {
            self->set_row_color(row, QString::fromStdString(color));
        }
    });
    if (host_.show_floating_popup) {
        host_.show_floating_popup(popup);
    }
    QWidget* cell = dots_.at(static_cast<std::size_t>(row));
    // The popup opens just below the clicked dot, at the dot's bottom-left corner in screen
    // coordinates.
    popup->show_at(cell->mapToGlobal(QPoint(0, cell->height())));
}

std::vector<TeamSetupRow> TeamTagSetupWindow::collect() const {
    std::vector<TeamSetupRow> result;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        TeamSetupRow out;
        // Names come from the entry widgets when they exist for row i, and from rows_ otherwise.
        out.name = entries_.size() > i ? entries_[i]->text().toStdString() : row.name.toStdString();
        out.color = row.color.toStdString();
        out.was = row.was;
        result.push_back(std::move(out));
    }
    return result;
}

void TeamTagSetupWindow::confirm() {
    const std::vector<TeamSetupRow> rows = collect();
    // At least one name must be non-blank after trimming. Blank rows still go to the setter
    // alongside it.
    const bool any_name = std::any_of(rows.begin(), rows.end(), [](const TeamSetupRow& row) {
        return !QString::fromStdString(row.name).trimmed().isEmpty();
    });
    if (!any_name) {
        host_.show_error(host_.translate("team_tag_setup"), host_.translate("team_setup_minimum"));
        return;
    }
    // When there is no apply callback, the dialog simply closes.
    if (apply_ && !apply_(rows)) {
        return;  // refused: the dialog keeps its copy
    }
    close();
}

}  // namespace vantrelle
