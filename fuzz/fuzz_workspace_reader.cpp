// Any bytes given as a workspace file: the reader accepts or refuses them with a reason, never
// crashes; what it accepts sanitizes, imports in both modes into a small project and exports again
// without a crash, and the export reads back as a workspace.
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_apply.h"
#include "core/workspace/workspace_photos.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrelle;
    // One folder for the whole run, as the window keeps one: equal photos share a file, so the
    // folder stays small however many inputs carry photos.
    static WorkspacePhotoFolder photos;
    static const ProjectState project = [] {
        ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        state.team_tags = {"Art", "Code"};
        state.devs_list["Art"] = {Dev{"Doe", "Jane", "", 1}};
        Block block;
        block.id = 1;
        block.start = QDate(2026, 2, 2);
        block.end = QDate(2026, 2, 3);
        block.team_tags = {"Art", "Code"};
        block.people_assignments["Art"] = {"Art", 0, 0};
        state.blocks = {block};
        return state;
    }();

    if (photos.files().size() > 1000) {
        photos.clear();
    }
    const auto read =
        read_workspace_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.value) {
        if (read.error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    const auto workspace =
        sanitize_workspace(*read.value, workspace_context_of(project), {&photos});
    if (!workspace) {
        std::abort();  // the reader only passes objects
    }
    for (const auto mode : {WorkspaceApplyMode::Replace, WorkspaceApplyMode::Add}) {
        ProjectState state = project;
        apply_workspace_data(state, *workspace, mode);
        const std::string exported = serialize_workspace_file(state, false);
        if (!read_workspace_bytes(exported).value) {
            std::abort();
        }
    }
    (void)workspace_to_json_data(*workspace).dump();
    return 0;
}
