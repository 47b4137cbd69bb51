#pragma once

#include <QPixmap>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/model/project_state.h"
#include "core/workspace/workspace_locks.h"
#include "ui/workspace/setup_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vantrelle {

// The devs of one team at a time: last and first name, the photo cell and the delete mark. Every
// change is applied at once through the setter (each its own undo step).
class DevsListWindow : public SetupDialog {
public:
    struct Host {
        SetupDialogHost dialog;
        std::function<const ProjectState&()> state;
        std::function<WorkspaceLocks()> locks;
        // The setter; false when it refused (the dialog then shows the project's list again).
        std::function<bool(const std::map<std::string, std::vector<Dev>>&)> apply;
        // A click in a photo cell: the file dialog and the import; the new photo's path or none.
        std::function<std::optional<std::string>(const std::string& team, int dev)> import_photo;
        // The thumbnail of a photo file (null when there is none).
        std::function<QPixmap(const std::string& path)> thumbnail;
    };

    DevsListWindow(QWidget* parent, Host host);

    QComboBox* team_selector() const { return selector_; }
    const std::string& team() const { return team_; }
    const std::vector<Dev>& devs() const;
    QLineEdit* last_name_entry(int row) const { return last_entries_.at(static_cast<std::size_t>(row)); }
    QLineEdit* first_name_entry(int row) const { return first_entries_.at(static_cast<std::size_t>(row)); }
    QPushButton* photo_cell(int row) const { return photo_cells_.at(static_cast<std::size_t>(row)); }
    QPushButton* delete_mark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }
    QLabel* empty_label() const { return empty_label_; }

    void select_team(const std::string& team);
    void add_dev();
    void delete_dev(int row);
    void import_photo(int row);
    void confirm() override;

    static constexpr int ROWS_WIDTH = 330;
    static constexpr int NAME_MIN_WIDTH = 112;
    static constexpr int PHOTO_SIZE = 42;
    static constexpr int VISIBLE_ROWS = 10;

private:
    void rebuild_rows();
    // Stores the entries' texts into the copy; true when one differed.
    bool store_entries();
    void apply();

    Host host_;
    std::map<std::string, std::vector<Dev>> devs_list_;
    std::string team_;
    QComboBox* selector_ = nullptr;
    QLabel* empty_label_ = nullptr;
    std::vector<QLineEdit*> last_entries_;
    std::vector<QLineEdit*> first_entries_;
    std::vector<QPushButton*> photo_cells_;
    std::vector<QPushButton*> marks_;
};

// The team a devs or reminders dialog starts on: the first default team when it is a team, else
// the first team.
std::string first_dialog_team(const ProjectState& state);

// The team selector of the devs and reminders dialogs.
QComboBox* make_team_selector(QWidget* parent, const ProjectState& state, const std::string& team);

}  // namespace vantrelle
