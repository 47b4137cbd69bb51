/*
 * Turns pointer events on the Topics board's fixed columns into row selection, row drags, context
 * menus and an inline topic editor, keeping its state in a few optionals: the Shift anchor, a
 * press candidate, the running drag and the editor. A left press on the topic column records a
 * Candidate; the first move away from the press point turns it into a Drag; release either
 * finishes the drag or narrows the selection. While a drag lasts, the view reads row_drag_preview,
 * preview_rows and dragged_group_row to draw it. Project changes go through the host lifecycle,
 * and an open editor is committed before most of them.
 */
#include "ui/boards/topics/topics_row_interaction.h"

#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "core/edit/row_edits.h"
#include "core/edit/row_visibility.h"
#include "ui/boards/topics/row_menus.h"
#include "ui/boards/topics/topic_editor.h"
#include "ui/boards/topics/topics_board_view.h"

namespace vantrelle {

namespace {

// Every column except the board itself counts as fixed, so the row-number, topic, action and
// group-marker columns all pass.
bool is_fixed_column(BoardGrid::Column canvas) {
    return canvas != BoardGrid::BOARD;
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TopicsRowInteraction::TopicsRowInteraction(TopicsBoardView& view) : view_(view) {}

TopicsRowInteraction::~TopicsRowInteraction() {
    if (editor_) {
        editor_->detach();
        editor_->deleteLater();
    }
}

// Adds the vertical scroll to the point and asks the layout for the line there; nullopt when no
// line is under it, such as above the lines or past the last one.
std::optional<int> TopicsRowInteraction::row_at(BoardGrid::Column canvas,
                                                const QPoint& position) const {
    (void)canvas;  // the fixed columns share the board's vertical coordinates
    const TopicsLayout& layout = view_.layout();
    const auto line = layout.line_at_y(position.y() + view_.scroll_y());
    if (!line) {
        return std::nullopt;
    }
    return layout.lines[static_cast<std::size_t>(*line)].row;
}

// How far below the top of the row's line the point lies, clamped to 0..line_height; a drag keeps
// this offset so the row does not jump to the pointer. A row out of range, or not shown
// (line_of_row negative), gets the middle of a line. Example: top 120, scroll 40, y 90 gives 90 +
// 40 - 120 = 10.
int TopicsRowInteraction::line_offset(int row, const QPoint& position) const {
    const TopicsLayout& layout = view_.layout();
    if (row < 0 || row >= static_cast<int>(layout.line_of_row.size())) {
        return layout.line_height / 2;
    }
    const int line = layout.line_of_row[static_cast<std::size_t>(row)];
    if (line < 0) {
        return layout.line_height / 2;
    }
    const int top = layout.lines[static_cast<std::size_t>(line)].y1;
    return std::clamp(position.y() + view_.scroll_y() - top, 0, layout.line_height);
}

void TopicsRowInteraction::set_selection(std::set<int> rows, std::optional<int> anchor) {
    anchor_ = anchor;
    view_.set_selected_topic_rows(std::move(rows));
}

// ---- pointer ----

bool TopicsRowInteraction::press(BoardGrid::Column canvas, QMouseEvent& event) {
    if (editor_) {
        // A press outside the open topic editor commits it (a press inside never reaches here).
        close_row_topic_editor(true);
    }
    // Presses on the board column are left to the view.
    if (!is_fixed_column(canvas)) {
        return false;
    }
    const QPoint position = event.position().toPoint();
    const std::optional<int> row = row_at(canvas, position);
    const bool editor = view_.host().is_editor_enabled();
    // A right press opens a menu only over a row, but is taken either way.
    if (event.button() == Qt::RightButton) {
        if (row) {
            const QPoint global = event.globalPosition().toPoint();
            if (canvas == BoardGrid::TOPIC) {
                open_row_topic_menu(*row, global);
            } else {
                open_line_menu(*row, global);
            }
        }
        return true;
    }
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    if (canvas == BoardGrid::ACTION || canvas == BoardGrid::GROUP_MARKER) {
        return false;  // the action column's controls are the view's
    }
    if (canvas == BoardGrid::TOPIC && event.type() == QEvent::MouseButtonDblClick && row &&
        editor) {
        // Dropping any pending candidate keeps a later move from turning into a drag.
        candidate_.reset();
        open_row_topic_editor(*row);
        return true;
    }
    // The row-number column starts a drag at once, in the Editor only; a row outside the selection
    // first clears it, so the drag starts from that row alone.
    if (canvas == BoardGrid::ROW_NUMBER) {
        if (row && editor) {
            if (!view_.selected_topic_rows().contains(*row)) {
                anchor_.reset();
                view_.set_selected_topic_rows({});
            }
            start_row_drag(*row, line_offset(*row, position));
        }
        return true;
    }
    // The topic column: selection, and the candidate of a drag.
    if (!row) {
        candidate_.reset();
        set_selection({}, std::nullopt);
        return true;
    }
    // A topic-column candidate; whether release narrows the selection is decided below.
    Candidate candidate{*row, line_offset(*row, position), true, false, position};
    const ProjectState& state = view_.host().state();
    // Group rows never enter the selection: pressing one clears it, yet the candidate can still
    // become a drag of the group.
    if (state.rows[static_cast<std::size_t>(*row)].is_group) {
        anchor_.reset();
        view_.set_selected_topic_rows({});
    } else {
        const bool was_selected = view_.selected_topic_rows().contains(*row);
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        // A plain press on an already selected row keeps the multi-selection for a possible drag;
        // release narrows it to this row if no drag began.
        candidate.collapse_on_release =
            was_selected && !(modifiers & Qt::ShiftModifier) && !(modifiers & Qt::ControlModifier);
        select_on_topic_press(*row, modifiers);
    }
    candidate_ = candidate;
    return true;
}

void TopicsRowInteraction::select_on_topic_press(int row, Qt::KeyboardModifiers modifiers) {
    const ProjectState& state = view_.host().state();
    std::set<int> selected = view_.selected_topic_rows();
    // Shift with an anchor selects every non-group row from anchor to row inclusive, kept within
    // the row indices, and keeps the anchor. Example: anchor 2, row 5, row 4 a group gives {2, 3,
    // 5}.
    if ((modifiers & Qt::ShiftModifier) && anchor_) {
        std::set<int> range;
        const int last = static_cast<int>(state.rows.size()) - 1;
        for (int i = std::max(0, std::min(*anchor_, row));
             i <= std::min(last, std::max(*anchor_, row)); ++i) {
            if (!state.rows[static_cast<std::size_t>(i)].is_group) {
                range.insert(i);
            }
        }
        set_selection(std::move(range), anchor_);
        return;
    }
    // Control, or Shift without an anchor, toggles the row (erase returns 0 when it was absent)
    // and makes it the new anchor.
    if ((modifiers & Qt::ControlModifier) || (modifiers & Qt::ShiftModifier)) {
        if (!selected.erase(row)) {
            selected.insert(row);
        }
        set_selection(std::move(selected), row);
        return;
    }
    if (selected.contains(row)) {
        view_.draw_roadmap_grid();  // kept for a drag; collapses on release
        return;
    }
    // A plain press on an unselected row selects it alone.
    set_selection({row}, row);
}

bool TopicsRowInteraction::move(BoardGrid::Column canvas, QMouseEvent& event) {
    (void)canvas;
    // During a drag every move only retargets it.
    if (drag_) {
        update_row_drag_target(event.position().toPoint());
        return true;
    }
    if (candidate_ && candidate_->from_topic) {
        // In the Reader a topic press never becomes a drag, but its moves are still taken.
        if (!view_.host().is_editor_enabled()) {
            return true;
        }
        // A move event at exactly the press point does not start a drag.
        if (event.position().toPoint() == candidate_->press) {
            return true;
        }
        // Copied before the reset, which destroys the optional's value.
        const Candidate candidate = *candidate_;
        candidate_.reset();
        start_row_drag(candidate.row, candidate.offset);
        // Retargeting at once lets the first movement already count.
        update_row_drag_target(event.position().toPoint());
        return true;
    }
    return false;
}

bool TopicsRowInteraction::release(BoardGrid::Column canvas, QMouseEvent& event) {
    (void)canvas;
    (void)event;
    if (drag_) {
        candidate_.reset();
        finish_row_drag();
        return true;
    }
    if (candidate_) {
        const Candidate candidate = *candidate_;
        candidate_.reset();
        // The plain press on a selected row, not dragged, now narrows the selection to it.
        if (candidate.collapse_on_release) {
            set_selection({candidate.row}, candidate.row);
        }
        return true;
    }
    return false;
}

// ---- row drag ----

void TopicsRowInteraction::start_row_drag(int row, int offset) {
    const ProjectState& state = view_.host().state();
    // A row outside the project is ignored.
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return;
    }
    if (editor_) {
        close_row_topic_editor(true);
    }
    // The moving rows come from the selection as it is before the row is added below.
    const std::vector<int> moved =
        get_row_drag_source_rows(state, row, view_.selected_topic_rows());
    // A non-group row joins the selection and becomes the anchor; the block selection is kept as
    // it is.
    if (!state.rows[static_cast<std::size_t>(row)].is_group) {
        std::set<int> selected = view_.selected_topic_rows();
        selected.insert(row);
        anchor_ = row;
        view_.set_selections(view_.selected_blocks(), std::move(selected));
    }
    // The lines as they are before the drag registers: a dragged group's children are still in.
    std::vector<int> captured;
    for (const TopicLine& line : view_.layout().lines) {
        captured.push_back(line.row);
    }
    // The preview starts with target equal to source and changed false, so a drag that never moves
    // drops nothing.
    drag_ = Drag{RowDragPreview{row, row, moved}, std::move(captured), offset, false};
    set_move_cursor(true);
    view_.draw_roadmap_grid();
}

void TopicsRowInteraction::update_row_drag_target(const QPoint& position) {
    const TopicsLayout& layout = view_.layout();
    // At least 1 so the division below can never be by zero.
    const int line_height = std::max(1, layout.line_height);
    const double centre = position.y() + view_.scroll_y() - drag_->offset + line_height / 2.0;
    const auto line = static_cast<int>(std::floor((centre - layout.header_height) / line_height));
    // Over the header or past the captured lines the target stays where it was.
    if (line < 0 || line >= static_cast<int>(drag_->captured.size())) {
        return;
    }
    const int target = drag_->captured[static_cast<std::size_t>(line)];
    const auto& moved = drag_->preview.moved;
    // The source itself is a place to come back to; the rows it takes along are not.
    if (target != drag_->preview.source &&
        std::find(moved.begin(), moved.end(), target) != moved.end()) {
        return;
    }
    // No change of target, no redraw.
    if (target == drag_->preview.target) {
        return;
    }
    drag_->preview.target = target;
    drag_->changed = true;
    view_.draw_roadmap_grid();
}

void TopicsRowInteraction::finish_row_drag() {
    // Copied and cleared first, so any redraw the operation below causes no longer sees a drag.
    const Drag drag = *drag_;
    drag_.reset();
    set_move_cursor(false);
    const int source = drag.preview.source;
    const int target = drag.preview.target;
    ProjectLifecycle& lifecycle = view_.host().lifecycle();
    // A real drop: the target moved and did not come back to the source.
    if (drag.changed && target != source) {
        RowMoveOutcome outcome;
        const EditResult result = lifecycle.apply_operation([&](ProjectState& state) {
            return move_rows(state, source, target, drag.preview.moved, &outcome);
        });
        if (result.changed()) {
            // A negative source_row means no anchor; the topic selection becomes the moved
            // non-group rows and the block selection is cleared.
            anchor_ =
                outcome.source_row >= 0 ? std::optional<int>(outcome.source_row) : std::nullopt;
            view_.set_selections({}, outcome.moved_normal_rows);
            return;
        }
    } else if (drag.changed) {
        const ProjectState& state = view_.host().state();
        const RoadmapRow& record = state.rows[static_cast<std::size_t>(source)];
        if (record.is_group && !record.folded) {
            // Away and back: the group folds, as it would have on a drop.
            lifecycle.apply_operation([source](ProjectState& changed) {
                return toggle_group_fold(changed, source, false);
            });
            return;
        }
    }
    // Reached when nothing was applied or changed: the redraw clears the drag preview.
    view_.draw_roadmap_grid();
}

void TopicsRowInteraction::set_move_cursor(bool on) {
    // Both canvases a drag can start from get the move cursor; a column without a canvas is
    // skipped.
    for (const BoardGrid::Column column : {BoardGrid::ROW_NUMBER, BoardGrid::TOPIC}) {
        if (QWidget* canvas = view_.grid()->canvas(column)) {
            if (on) {
                canvas->setCursor(Qt::SizeAllCursor);
            } else {
                canvas->unsetCursor();
            }
        }
    }
}

std::optional<RowDragPreview> TopicsRowInteraction::row_drag_preview() const {
    if (!drag_) {
        return std::nullopt;
    }
    return drag_->preview;
}

// Recomputed on each call from the current state, the lines captured at the drag's start and the
// preview.
std::optional<std::vector<int>> TopicsRowInteraction::preview_rows() const {
    if (!drag_) {
        return std::nullopt;
    }
    return apply_row_drag_preview(view_.host().state(), drag_->captured, drag_->preview);
}

std::optional<int> TopicsRowInteraction::dragged_group_row() const {
    if (!drag_) {
        return std::nullopt;
    }
    const ProjectState& state = view_.host().state();
    const int source = drag_->preview.source;
    // Only an in-range source that is a group row counts.
    if (source >= 0 && source < static_cast<int>(state.rows.size()) &&
        state.rows[static_cast<std::size_t>(source)].is_group) {
        return source;
    }
    return std::nullopt;
}

// Lets go of everything without applying: the drag is dropped and the editor closed without
// saving.
void TopicsRowInteraction::reset() {
    candidate_.reset();
    if (drag_) {
        drag_.reset();
        set_move_cursor(false);
    }
    anchor_.reset();
    close_row_topic_editor(false);
}

// ---- operations ----

void TopicsRowInteraction::insert_row_after(int row) {
    // The open editor is committed first, while its row index still refers to the same record.
    if (editor_) {
        close_row_topic_editor(true);
    }
    RowRenumbering renumbering;
    const EditResult result = view_.host().lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::insert_row_after(state, row, &renumbering); });
    if (result.changed()) {
        // Selected rows are renumbered through new_index so the same records stay selected.
        view_.set_selected_topic_rows(
            remap_row_set(view_.selected_topic_rows(), renumbering.new_index));
    }
}

void TopicsRowInteraction::delete_row(int row) {
    if (editor_) {
        close_row_topic_editor(true);
    }
    RowRenumbering renumbering;
    const EditResult result = view_.host().lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::delete_row(state, row, &renumbering); });
    if (result.changed()) {
        // The anchor is cleared, as its index may no longer name the same row.
        anchor_.reset();
        view_.set_selections({}, remap_row_set(view_.selected_topic_rows(), renumbering.new_index));
    }
}

void TopicsRowInteraction::run_viewing(const std::function<EditResult(ProjectState&)>& operation) {
    ProjectLifecycle& lifecycle = view_.host().lifecycle();
    // In the Editor the operation is an edit; in the Reader it runs as a view change, whose lambda
    // reduces the EditResult to whether anything changed.
    if (view_.host().is_editor_enabled()) {
        lifecycle.apply_operation(operation);
        return;
    }
    lifecycle.apply_view_change([&](ProjectState& state) { return operation(state).changed(); });
}

void TopicsRowInteraction::toggle_group(int row, bool all_groups) {
    // The selection is cleared before folding changes which rows are shown.
    anchor_.reset();
    view_.set_selections({}, {});
    run_viewing([&](ProjectState& state) { return toggle_group_fold(state, row, all_groups); });
}

void TopicsRowInteraction::group_rows(const std::vector<int>& rows) {
    const auto& host = view_.host();
    const EditResult result = host.lifecycle().apply_operation([&](ProjectState& state) {
        // Names each new group from the translated "group_default" text with its number id.
        return vantrelle::group_rows(state, rows, [&host](std::int64_t id) {
            return host.translate("group_default", {{"number", id}});
        });
    });
    if (result.changed()) {
        anchor_.reset();
        view_.set_selections({}, {});
    }
}

void TopicsRowInteraction::ungroup_rows(const std::vector<int>& rows) {
    const EditResult result = view_.host().lifecycle().apply_operation(
        [&](ProjectState& state) { return vantrelle::ungroup_rows(state, rows); });
    if (result.changed()) {
        anchor_.reset();
        view_.set_selections({}, {});
    }
}

void TopicsRowInteraction::isolate_rows(const std::vector<int>& rows) {
    run_viewing([&](ProjectState& state) {
        // The current row count is passed along with the rows.
        return vantrelle::isolate_rows(state, rows, static_cast<int>(state.rows.size()));
    });
    // Blocks no longer shown leave the block selection.
    view_.set_selections(prune_block_selection(view_.host().state(), view_.selected_blocks()),
                         view_.selected_topic_rows());
}

void TopicsRowInteraction::hide_rows(const std::vector<int>& rows) {
    run_viewing([&](ProjectState& state) {
        return vantrelle::hide_rows(state, rows, static_cast<int>(state.rows.size()));
    });
    // The block selection is cleared; the topic selection is kept.
    view_.set_selections({}, view_.selected_topic_rows());
}

void TopicsRowInteraction::show_all_lines() {
    run_viewing(vantrelle::show_all_lines);
}

// ---- menus ----

std::vector<int> TopicsRowInteraction::line_targets(int row) const {
    // The whole selection, in ascending order, when the row is part of it, else just that row.
    const std::set<int>& selected = view_.selected_topic_rows();
    if (selected.contains(row)) {
        return {selected.begin(), selected.end()};
    }
    return {row};
}

void TopicsRowInteraction::add_line_menu_entries(int row) {
    const std::vector<int> targets = line_targets(row);
    const auto& host = view_.host();
    // Labels are pluralised by the number of targets; "show all" is enabled only when some line
    // visibility was set by hand.
    const auto count = static_cast<std::int64_t>(targets.size());
    LineMenuEntries entries;
    entries.isolate = qtext(host.translate_plural("isolate_line", count));
    entries.hide = qtext(host.translate_plural("hide_line", count));
    entries.show_all = qtext(host.translate("show_all", {}));
    entries.show_all_enabled = has_manual_line_visibility(host.state());
    // The lambdas hold their own copy of the targets, so a later change of the selection does not
    // change what they act on.
    entries.on_isolate = [this, targets] { isolate_rows(targets); };
    entries.on_hide = [this, targets] { hide_rows(targets); };
    entries.on_show_all = [this] { show_all_lines(); };
    add_line_visibility_menu_commands(menu_, entries);
}

void TopicsRowInteraction::new_menu() {
    // An earlier menu still open is closed before the new one replaces it.
    if (menu_) {
        menu_->close();
    }
    menu_ = make_row_menu(view_.grid());
}

void TopicsRowInteraction::open_line_menu(int row, const QPoint& global) {
    new_menu();
    add_line_menu_entries(row);
    menu_->popup(global);
}

void TopicsRowInteraction::open_row_topic_menu(int row, const QPoint& global) {
    const ProjectState& state = view_.host().state();
    if (row < 0 || row >= static_cast<int>(state.rows.size())) {
        return;
    }
    const RoadmapRow& record = state.rows[static_cast<std::size_t>(row)];
    const std::set<int>& selected = view_.selected_topic_rows();
    const bool child = !record.is_group && record.group_id.has_value();
    const bool editor = view_.host().is_editor_enabled();
    // Falls back to the line menu in the Reader, on a group row, or on an ungrouped row outside
    // the selection.
    if (!editor || record.is_group || (!child && !selected.contains(row))) {
        open_line_menu(row, global);
        return;
    }
    new_menu();
    std::vector<int> rows;
    // A grouped row offers ungrouping; otherwise the row is ungrouped and selected, and grouping
    // takes the selected non-group rows.
    if (child) {
        // The selected children when the clicked one is among them, else the clicked one.
        if (selected.contains(row)) {
            for (const int other : selected) {
                const RoadmapRow& candidate = state.rows[static_cast<std::size_t>(other)];
                if (!candidate.is_group && candidate.group_id) {
                    rows.push_back(other);
                }
            }
        } else {
            rows = {row};
        }
        add_row_menu_command(menu_, qtext(view_.host().translate("ungroup", {})),
                             [this, rows] { ungroup_rows(rows); });
    } else {
        for (const int other : selected) {
            if (!state.rows[static_cast<std::size_t>(other)].is_group) {
                rows.push_back(other);
            }
        }
        add_row_menu_command(menu_, qtext(view_.host().translate("group", {})),
                             [this, rows] { group_rows(rows); });
    }
    // The line entries follow the group entry in the same menu.
    add_line_menu_entries(row);
    menu_->popup(global);
}

// ---- topic editor ----

TopicEditor* TopicsRowInteraction::topic_editor() const {
    return editor_.data();
}

bool TopicsRowInteraction::validate_row_topic_editor_text(const QString& text) const {
    // The text fits when its measured width stays within the layout's column_width.
    return topic_text_fits_max_width(text.toStdString(), view_.layout().column_width,
                                     view_.text_measurer());
}

void TopicsRowInteraction::open_row_topic_editor(int row) {
    // Any open editor is committed first, even when the row turns out not to be editable.
    close_row_topic_editor(true);
    if (!view_.host().is_editor_enabled()) {
        return;
    }
    const TopicsLayout& layout = view_.layout();
    if (row < 0 || row >= static_cast<int>(layout.line_of_row.size()) ||
        layout.line_of_row[static_cast<std::size_t>(row)] < 0) {
        return;  // only a row that is shown can be edited
    }
    const TopicLine& line =
        layout.lines[static_cast<std::size_t>(layout.line_of_row[static_cast<std::size_t>(row)])];
    QWidget* canvas = view_.grid()->canvas(BoardGrid::TOPIC);
    TopicEditor::Callbacks callbacks;
    callbacks.fits = [this](const QString& text) { return validate_row_topic_editor_text(text); };
    callbacks.text_changed = [this] { resize_topic_column_for_editor(); };
    callbacks.commit = [this] { close_row_topic_editor(true); };
    callbacks.cancel = [this] { close_row_topic_editor(false); };
    const ProjectState& state = view_.host().state();
    editor_ = new TopicEditor(canvas, qtext(state.rows[static_cast<std::size_t>(row)].topic),
                              std::move(callbacks));
    editor_row_ = row;
    const int height = std::max(8, layout.line_height - 8);
    const int top = line.y1 - view_.scroll_y() + (layout.line_height - height) / 2;
    // Inset 4 px from the left and 8 px narrower than the topic column, at least 8 wide.
    editor_->setGeometry(4, top, std::max(8, layout.topic_column_width - 8), height);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    resize_topic_column_for_editor();
}

std::optional<std::string> TopicsRowInteraction::editing_topic_text() const {
    if (!editor_) {
        return std::nullopt;
    }
    return editor_->text().toStdString();
}

void TopicsRowInteraction::resize_topic_column_for_editor() {
    if (!editor_) {
        return;
    }
    // The whole board is laid out again with the typed text: widening the column alone would
    // leave its cells, the header masks and the board beside it at the old width.
    const ProjectState& state = view_.host().state();
    // Every topic plus the typed text; the board is redrawn only when that gives a width other
    // than the current one.
    std::vector<std::string> topics;
    topics.reserve(state.rows.size() + 1);
    for (const RoadmapRow& row : state.rows) {
        topics.push_back(row.topic);
    }
    topics.push_back(editor_->text().toStdString());
    if (view_.layout().topic_column_width !=
        get_dynamic_topic_column_width(topics, view_.layout().column_width,
                                       view_.text_measurer())) {
        view_.draw_roadmap_grid();
    }
    // The editor then follows the column's width, new or unchanged.
    editor_->resize(std::max(8, view_.layout().topic_column_width - 8), editor_->height());
}

void TopicsRowInteraction::close_row_topic_editor(bool save) {
    if (!editor_) {
        return;
    }
    // editor_ is cleared before anything else, so a callback or redraw reached from here sees no
    // editor and a nested close returns at once.
    QPointer<TopicEditor> editor = editor_;
    editor_ = nullptr;
    editor->detach();
    const QString text = editor->text();
    const int row = editor_row_;
    editor_row_ = -1;
    editor->hide();
    editor->deleteLater();
    // Saving writes the text to the row it was opened on; when set_topic changes nothing, the
    // redraw below still runs.
    if (save) {
        const EditResult result = view_.host().lifecycle().apply_operation(
            [&](ProjectState& state) { return set_topic(state, row, text.toStdString()); });
        if (result.changed()) {
            return;  // the edit road redrew
        }
    }
    view_.draw_roadmap_grid();
}

}  // namespace vantrelle
