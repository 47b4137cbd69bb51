#pragma once

#include <QCursor>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_hit.h"
#include "core/edit/edit_result.h"
#include "core/lifecycle/project_lifecycle.h"
#include "core/model/project_state.h"

class QKeyEvent;
class QWidget;

// The dependence picker: the selected blocks (the sources) wait for the user to press the block
// they shall depend on, then the type menu asks how. It is view state of the board, not of the
// project: nothing of it is saved, and it is off after a project reset.
namespace vantrelle {

inline constexpr std::string_view PICKER_CURSOR_FOREGROUND = "#050505";
inline constexpr std::string_view PICKER_CURSOR_BACKGROUND = "#f0f0f0";

// What the picker needs from the window.
struct DependencePickerHost {
    std::function<const ProjectState&()> state;
    std::function<std::string(std::string_view key)> translate;
    // The edit road: the pick is one operation on it (undo step, date rules, redraw, save).
    std::function<ProjectLifecycle&()> lifecycle;
    // The board's redraw, for a cancel that asks for one.
    std::function<void()> redraw;
    // Told about a pick the edit road refused (a loop of date-moving dependences) or applied
    // with a notice; none: the result is not shown.
    std::function<void(const EditResult&)> report;
};

class DependencePicker : public QObject {
public:
    explicit DependencePicker(DependencePickerHost host, QObject* parent = nullptr);
    ~DependencePicker() override;

    // The canvases that show the pick cursor while the picker is on: the board canvas and the
    // canvas of the linked files' pane.
    void set_canvases(std::vector<QWidget*> canvases);
    // Where target.xbm and target_mask.xbm are looked for (assets/cursors beside the program by
    // default).
    void set_cursor_folder(const QString& folder) { cursor_folder_ = folder; }

    // Turns the picker on for the given blocks (the selection); without any it stays off. Returns
    // whether it is on. A gesture under way is the caller's to drop.
    bool start_dependence_picker(const std::set<std::int64_t>& source_ids);
    bool is_active() const { return !source_ids_.empty(); }
    const std::set<std::int64_t>& source_ids() const { return source_ids_; }

    // A press on the board while the picker is on; the board calls it before its own press
    // handling and stops when it answers true (always, while the picker is on). Off a block, or
    // on the only source, the picker is cancelled; on another block the type menu opens at
    // global_position, and choosing a type makes the sources other than the pressed block its
    // children.
    bool handle_press(const BoardHit& hit, const QPoint& global_position);
    // Escape cancels the picker and is used up; anything else is left alone. While the type menu
    // is open, Escape closes only the menu (the picker stays on).
    bool handle_key(QKeyEvent* event);
    // Turns the picker off: sources cleared, the canvases back to their own cursor, and a redraw
    // unless told otherwise.
    void cancel_dependence_picker(bool redraw = true);

    // Who is told about a refused pick or one applied with a notice (the window's message box).
    void set_report(std::function<void(const EditResult&)> report) {
        host_.report = std::move(report);
    }

    // The type menu of the last press, while it is open (for its owner and for tests).
    QMenu* type_menu() const { return type_menu_; }

    // The pick cursor: the two bitmaps of folder in "#050505" on "#f0f0f0", or a crosshair when
    // they are missing or unreadable.
    static QCursor get_dependence_picker_cursor(const QString& folder);
    // The type menu: one entry per type in their order, the current one checked; selecting an
    // entry calls command with its type. Owned by parent.
    static QMenu* create_dependence_type_menu(
        QWidget* parent, const std::function<std::string(std::string_view)>& translate,
        std::optional<DependenceType> current, const std::function<void(DependenceType)>& command);

protected:
    // Escape anywhere in the application reaches the picker first while it is on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_picked_dependence(const std::vector<std::int64_t>& children, std::int64_t parent_id,
                                 DependenceType type);
    void set_cursors(bool picking);
    void close_type_menu();

    DependencePickerHost host_;
    QString cursor_folder_;
    std::vector<QPointer<QWidget>> canvases_;
    std::set<std::int64_t> source_ids_;
    QPointer<QMenu> type_menu_;
    bool filtering_ = false;
};

}  // namespace vantrelle
