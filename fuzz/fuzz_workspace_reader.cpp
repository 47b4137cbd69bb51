// Any bytes given as a workspace file: the reader accepts or refuses them with a reason, never
// crashes; what it accepts sanitizes, imports in both modes into a small project and exports again
// without a crash, and the export reads back as the workspace the project holds: the same teams,
// colors, key dates and devs, each dev with the same photo bytes.
#include "core/model/state_json.h"
#include "core/workspace/workspace.h"
#include "core/workspace/workspace_apply.h"
#include "core/workspace/workspace_photos.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_workspace_reader: %s %s\n", what, detail.c_str());
    std::abort();
}

QByteArray photo_at(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The project's workspace exported with its photos and read back as another project would read
// it: the same workspace, each dev showing the photo it had.
void check_export_reads_back(const vantrelle::ProjectState& state,
                             vantrelle::WorkspacePhotoFolder& photos) {
    using namespace vantrelle;
    const auto again = read_workspace_bytes(serialize_workspace_file(state, true));
    if (!again.value) {
        fail("an export cannot be read:", again.error);
    }
    const auto reread = sanitize_workspace(*again.value, workspace_context_of(state), {&photos});
    if (!reread) {
        fail("an export is no workspace");
    }
    const Workspace held = workspace_of(state);
    const Json expected = workspace_to_json_data(held);
    const Json found = workspace_to_json_data(*reread);
    if (found != expected) {
        fail("the export reads back as another workspace:",
             expected.dump() + " became " + found.dump());
    }
    for (const auto& [team, devs] : held.devs_list) {
        const auto& read_devs = reread->devs_list.at(team);
        for (std::size_t i = 0; i < devs.size(); ++i) {
            if (photo_at(devs[i].image_path) != photo_at(read_devs[i].image_path)) {
                fail("a dev's photo changed on the way:", devs[i].image_path);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrelle;
    // One folder for the whole run, as the window keeps one: equal photos share a file, so the
    // folder stays small however many inputs carry photos.
    static WorkspacePhotoFolder photos;
    static const ProjectState project = [] {
        ProjectState state = make_initial_state(QDate(2026, 1, 1), QDate(2026, 12, 31));
        // Every team has a color, as in any project read from a file.
        state.team_tags = {"Art", "Code"};
        state.team_colors = {{"Art", "#5f9a63"}, {"Code", "#4f7fa8"}};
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
        check_export_reads_back(state, photos);
    }
    (void)workspace_to_json_data(*workspace).dump();
    return 0;
}
