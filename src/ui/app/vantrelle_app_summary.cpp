// The window's part of the Time Summary board: its view, and the road from a cell click to the
// People board.
#include "ui/app/vantrelle_app.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

#include "core/summary/time_summary.h"
#include "ui/board/board_grid.h"
#include "ui/boards/summary/time_summary_board_view.h"
#include "ui/ribbon/filter_field.h"

namespace vantrelle {

void VantrelleApp::build_time_summary_view() {
    TimeSummaryBoardHost host;
    host.state = [this]() -> const ProjectState& { return state_; };
    host.localizer = [this]() -> const LocalizationManager& { return *localizer_; };
    host.is_editor_enabled = [this] { return is_editor_enabled(); };
    host.lifecycle = [this]() -> ProjectLifecycle& { return *lifecycle_; };
    host.open_people_target = [this](const SummaryPeopleTarget& target) {
        open_people_target(target);
    };
    host.eye_icon_path = QDir(environment_.assets_dir)
                             .filePath(QStringLiteral("icons/roadmap/time_summary_eye.png"));
    time_summary_view_ = new TimeSummaryBoardView(board_grid_, std::move(host), this);
}

void VantrelleApp::open_people_target(const SummaryPeopleTarget& target) {
    if (std::find(state_.team_tags.begin(), state_.team_tags.end(), target.team_tag) ==
        state_.team_tags.end()) {
        return;
    }
    // The target must be visible on the People board: its team shown, and no filter or manual
    // line visibility of the People family hiding its line. A view change, like the switch.
    lifecycle_->apply_view_change([&](ProjectState& state) {
        for (FamilyView* view : {&state.active, &state.people_view}) {
            if (view == &state.active && !state.is_people_family()) {
                continue;
            }
            auto& teams = view->visible_team_tags;
            if (std::find(teams.begin(), teams.end(), target.team_tag) == teams.end()) {
                teams.push_back(target.team_tag);
                std::vector<std::string> ordered;
                for (const std::string& team : state.team_tags) {
                    if (std::find(teams.begin(), teams.end(), team) != teams.end()) {
                        ordered.push_back(team);
                    }
                }
                teams = std::move(ordered);
            }
            view->filter_text.clear();
            view->hidden_line_rows.clear();
            view->isolated_line_rows.reset();
        }
        return true;
    });
    if (filter_field_ != nullptr) {
        filter_field_->set_filter_text_quietly(QString());
    }
    set_board_mode(BoardMode::People);
    pending_people_target_ = std::make_shared<SummaryPeopleTarget>(target);
    QTimer::singleShot(PEOPLE_TARGET_FOCUS_DELAY_MS, this, [this, target] {
        if (state_.board_mode == BoardMode::People) {
            focus_people_target(target);
        }
    });
}

void VantrelleApp::focus_people_target(const SummaryPeopleTarget& target) {
    // The People board selects the target's block (or its line at the target day) and centres
    // the view on it once it is built; until then the target is kept for it.
    pending_people_target_ = std::make_shared<SummaryPeopleTarget>(target);
}

}  // namespace vantrelle
