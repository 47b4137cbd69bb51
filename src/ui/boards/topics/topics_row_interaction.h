#pragma once

#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "board/topics/visible_lines.h"
#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "ui/board/board_grid.h"

class QMenu;
class QMouseEvent;

namespace vantrelle {

class TopicEditor;
class TopicsBoardView;

// What the fixed columns of the Topics board do with the pointer: row selection on the topic
// column (Shift range without group rows, Control toggle, a plain click on a selected row
// collapses the selection to it on release unless it was dragged), the row drag with its preview
// (from the row-number column at once, from the topic column at the first movement), the topic
// column's and the line menus, and the topic editor on a double-click. Every change of the project
// goes through the lifecycle; folding, isolating, hiding and showing all work in the Reader as
// view changes.
class TopicsRowInteraction {
public:
    explicit TopicsRowInteraction(TopicsBoardView& view);
    ~TopicsRowInteraction();
    TopicsRowInteraction(const TopicsRowInteraction&) = delete;
    TopicsRowInteraction& operator=(const TopicsRowInteraction&) = delete;

    // True when the event was the rows' (the view hands the rest to the block gestures).
    bool press(BoardGrid::Column canvas, QMouseEvent& event);
    bool move(BoardGrid::Column canvas, QMouseEvent& event);
    bool release(BoardGrid::Column canvas, QMouseEvent& event);

    // The row drag under way, and the lines the board shows while it lasts.
    bool is_dragging() const { return drag_.has_value(); }
    std::optional<RowDragPreview> row_drag_preview() const;
    std::optional<std::vector<int>> preview_rows() const;
    std::optional<int> dragged_group_row() const;
    std::optional<int> selection_anchor() const { return anchor_; }

    // Row operations of the action column and the menus, on the edit road.
    void insert_row_after(int row);
    void delete_row(int row);
    void toggle_group(int row, bool all_groups);
    void group_rows(const std::vector<int>& rows);
    void ungroup_rows(const std::vector<int>& rows);
    void isolate_rows(const std::vector<int>& rows);
    void hide_rows(const std::vector<int>& rows);
    void show_all_lines();

    // The menus (right-click): the topic column's, and the line menu of every fixed column.
    void open_row_topic_menu(int row, const QPoint& global);
    void open_line_menu(int row, const QPoint& global);
    QMenu* menu() const { return menu_; }

    // The topic editor (double-click on a topic, Editor only).
    void open_row_topic_editor(int row);
    void close_row_topic_editor(bool save);
    TopicEditor* topic_editor() const;
    // The text in the open topic editor: the board lays out its topic column wide enough for it
    // while it is typed.
    std::optional<std::string> editing_topic_text() const;
    bool validate_row_topic_editor_text(const QString& text) const;
    void resize_topic_column_for_editor();

    // The project changed under the interaction (load, undo): a drag and an editor let go.
    void reset();

private:
    struct Candidate {
        int row = -1;
        int offset = 0;
        bool from_topic = false;
        bool collapse_on_release = false;
        QPoint press;
    };
    struct Drag {
        RowDragPreview preview;
        std::vector<int> captured;
        int offset = 0;
        bool changed = false;
    };

    std::optional<int> row_at(BoardGrid::Column canvas, const QPoint& position) const;
    int line_offset(int row, const QPoint& position) const;
    void select_on_topic_press(int row, Qt::KeyboardModifiers modifiers);
    void start_row_drag(int row, int offset);
    void update_row_drag_target(const QPoint& position);
    void finish_row_drag();
    void set_move_cursor(bool on);
    void set_selection(std::set<int> rows, std::optional<int> anchor);
    void run_viewing(const std::function<EditResult(ProjectState&)>& operation);
    std::vector<int> line_targets(int row) const;
    void new_menu();
    void add_line_menu_entries(int row);

    TopicsBoardView& view_;
    std::optional<int> anchor_;
    std::optional<Candidate> candidate_;
    std::optional<Drag> drag_;
    QPointer<QMenu> menu_;
    QPointer<TopicEditor> editor_;
    int editor_row_ = -1;
};

}  // namespace vantrelle
