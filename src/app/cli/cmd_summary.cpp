// vantrelle-cli summary FILE [--today DATE] [--format json|csv]: the Time Summary of a project
// with its saved view settings (People filter and teams, display mode, hidden and isolated rows,
// switched-off key dates), as the board shows it, for reports and scripts.
#include "cli.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <ostream>

#include "core/app/data_paths.h"
#include "core/container/project_file.h"
#include "core/localization/localization_manager.h"
#include "core/model/state_json.h"
#include "core/summary/time_summary.h"
#include "core/summary/time_summary_export.h"

namespace vantrelle::cli {

namespace {

// Exits with 2 on any usage error, 1 when the project cannot be read, and 0 once the summary is
// printed.
int run_summary(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&](const std::string& why) {
        err << "vantrelle-cli summary: " << why << " (see vantrelle-cli summary --help)\n";
        return 2;
    };
    std::optional<std::string> path;
    QDate today = QDate::currentDate();
    std::string format = "json";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Both options take the next argument as their value; the ++i consumes it so the value is
        // never taken for FILE.
        if (arg == "--today" || arg == "--format") {
            if (i + 1 >= args.size()) {
                return usage(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--format") {
                if (value != "json" && value != "csv") {
                    return usage("--format is json or csv");
                }
                format = value;
                continue;
            }
            // Text that is not a valid ISO date, such as "2025-13-01", gives an invalid QDate and
            // is refused.
            today = QDate::fromString(QString::fromStdString(value), Qt::ISODate);
            if (!today.isValid()) {
                return usage("--today needs a date YYYY-MM-DD");
            }
            continue;
        }
        // Any unknown "--" option and any second positional argument are refused, so only one FILE
        // is ever read.
        if (arg.starts_with("--") || path) {
            return usage("unexpected argument '" + arg + "'");
        }
        path = arg;
    }
    if (!path) {
        return usage("expected FILE");
    }
    const QString file = QString::fromStdString(*path);
    ProjectFile reader(false);
    const auto data = reader.read_project_state(file);
    if (!data) {
        err << "vantrelle-cli summary: " << *path << ": " << reader.last_project_read_error()
            << '\n';
        return 1;
    }
    // Linked files in the project are resolved against the absolute folder that holds FILE.
    RestoreEnvironment environment{QFileInfo(file).absoluteDir().absolutePath()};
    const ProjectState state = restore_state(ProjectState{}, *data, environment);
    // The unpacked asset folders are removed as soon as the state is restored, before anything is
    // built or printed.
    reader.remove_project_asset_dirs();

    // Catalogs come from the locales folder beside the program, in the project's own language.
    const LocalizationManager localizer(
        find_program_data_dir(QCoreApplication::applicationDirPath(), "locales"), state.language);
    // Only today is set here; every other input keeps its default.
    TimeSummaryInputs inputs;
    inputs.today = today;
    const TimeSummary summary = build_time_summary(state, inputs, localizer);
    // The CSV text is written as returned, without an added newline. The JSON form gets one final
    // newline, and the replace handler substitutes invalid UTF-8 instead of throwing.
    if (format == "csv") {
        out << time_summary_to_csv(summary);
    } else {
        out << time_summary_to_json(summary).dump(2, ' ', false,
                                                  nlohmann::ordered_json::error_handler_t::replace)
            << '\n';
    }
    return 0;
}

const CliCommandRegistration registration({
    "summary",
    "FILE [--today DATE] [--format json|csv]",
    "print the Time Summary of a project (free working days per developer and team)",
    run_summary,
    "  --today DATE   count from this day instead of the current date\n"
    "  --format       json (default) or csv (RFC 4180)\n",
});

}  // namespace

}  // namespace vantrelle::cli
