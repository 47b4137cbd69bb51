// The window's side of the People board: what its view needs from the window.
#include "ui/app/vantrelle_app.h"

#include "core/lifecycle/project_lifecycle.h"
#include "ui/boards/people/people_board_view.h"
#include "ui/boards/people/people_interaction.h"

namespace vantrelle {

// Builds the set of callbacks through which the People board view reaches the window. Each lambda
// captures this, so the host must not outlive the window. State, the lifecycle and translations
// are fetched on each call rather than taken once here.
PeopleBoardHost VantrelleApp::make_people_board_host() {
    PeopleBoardHost host;
    host.state = [this]() -> const ProjectState& { return state_; };
    host.translate = [this](std::string_view key, const PlaceholderValues& values) {
        return localizer_->translate(key, values);
    };
    host.is_editor_enabled = [this] { return is_editor_enabled(); };
    // lifecycle_ is dereferenced only when the callback runs, so it must be set by the first call,
    // not by the time the host is built.
    host.lifecycle = [this]() -> ProjectLifecycle& { return *lifecycle_; };
    // A plain pointer taken now; the window keeps ownership through document_.
    host.document = document_.get();
    host.dialog_parent = this;
    return host;
}

PeopleEditingHost VantrelleApp::make_people_editing_host() {
    PeopleEditingHost host;
    host.context = [this]() -> BlockEditContext& { return block_edit_context(); };
    host.ask_yes_no = [this](const QString& title, const QString& text) {
        return message_boxes_->ask_yes_no(this, title, text);
    };
    host.open_block_menu = [this](const PeopleHit& hit, QPoint global) {
        open_people_block_context_menu(hit, global);
    };
    host.open_empty_cell_menu = [this](const PeopleHit& hit, QPoint global) {
        open_people_empty_cell_context_menu(hit, global);
    };
    host.show_information = [this](const QString& title, const QString& text) {
        message_boxes_->show_information(this, title, text);
    };
    // Ignored ids are passed straight through to the installed provider.
    host.external_ghosts = [this](const std::vector<std::int64_t>& ignored) {
        return get_external_people_ghosts(ignored);
    };
    // Reports whether a project is loaded, which is separate from whether editing is enabled.
    host.project_open = [this] { return lifecycle_->has_project(); };
    return host;
}

// Null when there is no People view, and also when its canvas input is some other kind of handler,
// so callers must check the result.
PeopleInteraction* VantrelleApp::people_interaction() const {
    return people_view_ != nullptr ? dynamic_cast<PeopleInteraction*>(people_view_->canvas_input())
                                   : nullptr;
}

std::vector<PeopleGhostSlot> VantrelleApp::get_external_people_ghosts(
    const std::vector<std::int64_t>& ignored) const {
    // With no provider installed there are no ghosts, rather than a call to an empty
    // std::function.
    if (!people_ghost_provider_) {
        return {};
    }
    return people_ghost_provider_(ignored);
}

}  // namespace vantrelle
