#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/project_state.h"
#include "core/workspace/workspace_locks.h"
#include "core/workspace/workspace_setup.h"
#include "ui/workspace/setup_dialog.h"

class QLineEdit;

namespace vantrelle {

// The team setup: one row per team with its name, color and delete mark. Rows remember the name
// their team had when the dialog opened, so OK hands the setter the renames with the teams.
// Nothing reaches the project before OK; there is no cancel.
class TeamTagSetupWindow : public SetupDialog {
public:
    struct Row {
        QString name;
        QString color;
        std::optional<std::string> was;
        bool followed = false;
        bool linked = false;
    };
    // apply: the setter; false keeps the dialog open (a refused change).
    TeamTagSetupWindow(QWidget* parent, const ProjectState& state, const WorkspaceLocks& locks,
                       SetupDialogHost host,
                       std::function<bool(const std::vector<TeamSetupRow>&)> apply);

    const std::vector<Row>& rows() const { return rows_; }
    QLineEdit* name_entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    ColorDotButton* color_dot(int row) const { return dots_.at(static_cast<std::size_t>(row)); }
    QPushButton* delete_mark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }

    void add_row();
    void delete_row(int row);
    void set_row_color(int row, const QString& color);
    void confirm() override;
    // The rows as the setter takes them.
    std::vector<TeamSetupRow> collect() const;

    static constexpr int ROWS_WIDTH = 300;
    static constexpr int NAME_MIN_WIDTH = 190;
    static constexpr int ROW_HEIGHT = 36;

private:
    void rebuild_rows();
    void open_color_popup(int row);

    SetupDialogHost host_;
    std::function<bool(const std::vector<TeamSetupRow>&)> apply_;
    std::vector<Row> rows_;
    std::vector<QLineEdit*> entries_;
    std::vector<ColorDotButton*> dots_;
    std::vector<QPushButton*> marks_;  // null for followed teams
};

}  // namespace vantrelle
