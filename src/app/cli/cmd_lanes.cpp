// vantrelle-cli lanes FILE [--today DATE]: the People board of a project as laid out with the
// project's saved view settings (the People family's visible teams, filter text and roadmap-row
// visibility), as JSON: the shown lines in display order and, per drawn (block, team), the line it
// stands on. Nothing is selected and no line is hidden by hand, as right after opening the file.
#include "cli.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <ostream>

#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "core/people/people_layout.h"

namespace vantrelle::cli {

namespace {

using OrderedJson = nlohmann::ordered_json;

OrderedJson dev_json(const std::optional<std::int64_t>& dev) {
    return dev ? OrderedJson(*dev) : OrderedJson(nullptr);
}

int run_lanes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&](const std::string& why) {
        err << "vantrelle-cli lanes: " << why << " (see vantrelle-cli lanes --help)\n";
        return 2;
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--today") {
            if (i + 1 >= args.size()) {
                return usage("--today needs a value");
            }
            // Accepted for symmetry with render: the lanes do not depend on today.
            const QDate date = QDate::fromString(QString::fromStdString(args[++i]), Qt::ISODate);
            if (!date.isValid()) {
                return usage("--today needs a date YYYY-MM-DD");
            }
            continue;
        }
        paths.push_back(args[i]);
    }
    if (paths.size() != 1) {
        return usage("expected FILE");
    }
    const QString path = QString::fromStdString(paths[0]);
    ProjectFile reader(false);
    const auto data = reader.read_project_state(path);
    if (!data) {
        err << "vantrelle-cli lanes: " << paths[0] << ": " << reader.last_project_read_error()
            << '\n';
        return 1;
    }
    const RestoreEnvironment environment{QFileInfo(path).absoluteDir().absolutePath()};
    const ProjectState state = restore_state(ProjectState{}, *data, environment);
    reader.remove_project_asset_dirs();

    const PeopleLayout layout = build_people_layout(state, PeopleLayoutInputs{});
    OrderedJson rows = OrderedJson::array();
    for (const PeopleRow& row : layout.rows) {
        rows.push_back(OrderedJson{{"team", row.key.team_tag},
                                   {"dev", dev_json(row.key.dev_index)},
                                   {"line", row.key.line_index}});
    }
    OrderedJson placements = OrderedJson::array();
    for (const PeoplePlacement& placement : layout.placements) {
        placements.push_back(OrderedJson{{"id", state.blocks[placement.block_index].id},
                                         {"team", placement.team_tag},
                                         {"dev", dev_json(placement.key.dev_index)},
                                         {"line", placement.key.line_index}});
    }
    out << OrderedJson{{"rows", rows}, {"placements", placements}}.dump(2) << '\n';
    return 0;
}

const CliCommandRegistration registration({
    "lanes",
    "FILE [--today DATE]",
    "print the People board's lines and where each block stands on it, as JSON",
    run_lanes,
});

}  // namespace

}  // namespace vantrelle::cli
