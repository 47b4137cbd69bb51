/*
 * Declares a small checkable button drawn as a square, and a setup dialog that edits one team's
 * reminders as rows of a text entry, a stay box and a delete mark. The dialog reads the project
 * through Host::state and hands a whole map of reminders per team to Host::apply. The row
 * accessors return the current widgets, so callers and tests can drive them directly.
 */
#pragma once

#include <QAbstractButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/project_state.h"
#include "ui/workspace/setup_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vantrelle {

// The stay box: a 14 px square that shows a white tick when checked.
class StayBox : public QAbstractButton {
public:
    explicit StayBox(QWidget* parent);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The reminders of one team at a time: text and the stay box. Every change is applied at once.
class TeamRemindersWindow : public SetupDialog {
public:
    struct Host {
        SetupDialogHost dialog;
        std::function<const ProjectState&()> state;
        std::function<void(const std::map<std::string, std::vector<TeamReminder>>&)> apply;
    };

    // Host is taken by value and kept as host_, so the callbacks it holds must stay valid for as
    // long as the dialog lives.
    TeamRemindersWindow(QWidget* parent, Host host);

    QComboBox* team_selector() const { return selector_; }
    const std::string& team() const { return team_; }
    const std::vector<TeamReminder>& reminders() const;
    // The row accessors use at(), so a row outside the current widget vectors throws
    // std::out_of_range instead of reading past the end.
    QLineEdit* text_entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    StayBox* stay_box(int row) const { return boxes_.at(static_cast<std::size_t>(row)); }
    QPushButton* delete_mark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }
    QLabel* empty_label() const { return empty_label_; }

    void select_team(const std::string& team);
    void add_reminder();
    void delete_reminder(int row);
    void set_stay(int row, bool stay);
    void confirm() override;

    static constexpr int VISIBLE_ROWS = 14;
    static constexpr int SCROLL_FROM = 15;

private:
    void rebuild_rows();
    bool store_entries();
    void apply();

    Host host_;
    // The reminders are kept per team key, in the same map shape that Host::apply takes.
    std::map<std::string, std::vector<TeamReminder>> reminders_;
    std::string team_;
    QComboBox* selector_ = nullptr;
    QLabel* empty_label_ = nullptr;
    std::vector<QLineEdit*> entries_;
    std::vector<StayBox*> boxes_;
    std::vector<QPushButton*> marks_;
};

}  // namespace vantrelle
