// The window's part of the Time Summary board: its view, and the road from a cell click to the
// People board.
#include "ui/app/vantrelle_app.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

#include "board/people/people_focus.h"
#include "core/edit/block_support.h"
#include "core/summary/time_summary.h"
#include "ui/board/board_grid.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/summary/time_summary_board_view.h"
#include "ui/ribbon/filter_field.h"

namespace vantrelle {

void VantrelleApp::build_time_summary_view() {
    // The summary view reaches state, translations, the lifecycle and the document through these
    // callbacks, each capturing this.
    TimeSummaryBoardHost host;
    host.state = [this]() -> const ProjectState& { return state_; };
    host.localizer = [this]() -> const LocalizationManager& { return *localizer_; };
    host.is_editor_enabled = [this] { return is_editor_enabled(); };
    host.lifecycle = [this]() -> ProjectLifecycle& { return *lifecycle_; };
    host.document = document_.get();
    host.open_people_target = [this](const SummaryPeopleTarget& target) {
        open_people_target(target);
    };
    // The eye icon is looked up under the assets folder from the environment.
    host.eye_icon_path = QDir(environment_.assets_dir)
                             .filePath(QStringLiteral("icons/roadmap/time_summary_eye.png"));
    // The view is placed on board_grid_ and kept in time_summary_view_.
    time_summary_view_ = new TimeSummaryBoardView(board_grid_, std::move(host), this);
}

void VantrelleApp::open_people_target(const SummaryPeopleTarget& target) {
    // A target whose team is no longer in the project is ignored entirely.
    if (std::find(state_.team_tags.begin(), state_.team_tags.end(), target.team_tag) ==
        state_.team_tags.end()) {
        return;
    }
    // The target must be visible on the People board: its team shown, and no filter or manual
    // line visibility of the People family hiding its line. A view change, like the switch.
    document_->apply_view_change([&](ProjectState& state) {
        // Both the active view and the People view are opened up. The active one is touched only
        // while it belongs to the People family.
        for (FamilyView* view : {&state.active, &state.people_view}) {
            if (view == &state.active && !state.is_people_family()) {
                continue;
            }
            auto& teams = view->visible_team_tags;
            // A missing team is appended, then the list is rebuilt in the project's team order.
            // For example, teams [A,B,C], visible [C], target A gives [C,A] and then [A,C].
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
            // Any text filter, hidden rows or isolation could still hide the target's line, so all
            // three are cleared.
            view->filter_text.clear();
            view->hidden_line_rows.clear();
            view->isolated_line_rows.reset();
        }
        // The change is always reported, even when nothing was hidden.
        return true;
    });
    if (filter_field_ != nullptr) {
        // The ribbon's field and the People view's own line keys live outside the document, so
        // they are cleared here as well.
        filter_field_->set_filter_text_quietly(QString());
    }
    if (people_view_ != nullptr) {
        people_view_->set_line_visibility({});
    }
    set_board_mode(BoardMode::People);
    // The target is kept as pending until focus_people_target runs. The delayed focus is skipped
    // if the board has been left in the meantime.
    pending_people_target_ = std::make_shared<SummaryPeopleTarget>(target);
    QTimer::singleShot(PEOPLE_TARGET_FOCUS_DELAY_MS, this, [this, target] {
        if (state_.board_mode == BoardMode::People) {
            focus_people_target(target);
        }
    });
}

void VantrelleApp::focus_people_target(const SummaryPeopleTarget& target) {
    // Pending is cleared first, even on the early returns below.
    pending_people_target_.reset();
    PeopleBoardView* view = people_view_;
    if (view == nullptr || state_.board_mode != BoardMode::People) {
        return;
    }
    // The block index is used only when it is in range. Otherwise the target falls back to
    // focusing its line.
    const std::optional<std::int64_t> block_id =
        target.block_index && *target.block_index < state_.blocks.size()
            ? std::optional<std::int64_t>(state_.blocks[*target.block_index].id)
            : std::nullopt;
    if (block_id) {
        view->set_selected_rows({});
        view->set_selected_blocks({*block_id});
    } else {
        const PeopleRowKey key{target.team_tag, target.dev_index, target.line_index};
        // If the line has no rectangle in the current layout, nothing is selected and the call
        // ends.
        if (!get_people_line_focus_rect(view->layout(), view->timeline(), key, target.day)) {
            return;
        }
        view->set_selected_blocks({});
        view->set_selected_rows({key});
    }
    // Centred once the redraw has settled: it may add or move lines (a selected clone forces its
    // lines), so the rectangle is looked up again then.
    QTimer::singleShot(0, view, [this, view, target, block_id] {
        if (state_.board_mode != BoardMode::People) {
            return;
        }
        std::optional<QRectF> rect;
        if (block_id) {
            const auto index = block_support::find_block_index(state_, *block_id);
            if (index) {
                rect = get_people_block_focus_rect(view->layout(), state_, view->timeline(), *index,
                                                   target.team_tag);
            }
        } else {
            const PeopleRowKey key{target.team_tag, target.dev_index, target.line_index};
            rect = get_people_line_focus_rect(view->layout(), view->timeline(), key, target.day);
        }
        if (rect) {
            view->center_on(*rect);
        }
    });
}

}  // namespace vantrelle
