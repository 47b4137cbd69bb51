// The window's side of the People board: what its view needs from the window.
#include "ui/app/vantrelle_app.h"

#include "ui/boards/people/people_board_view.h"

namespace vantrelle {

PeopleBoardHost VantrelleApp::make_people_board_host() {
    PeopleBoardHost host;
    host.state = [this]() -> const ProjectState& { return state_; };
    host.translate = [this](std::string_view key, const PlaceholderValues& values) {
        return localizer_->translate(key, values);
    };
    host.is_editor_enabled = [this] { return is_editor_enabled(); };
    host.lifecycle = [this]() -> ProjectLifecycle& { return *lifecycle_; };
    host.dialog_parent = this;
    return host;
}

}  // namespace vantrelle
