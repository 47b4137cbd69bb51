// vantrelle-cli render FILE OUT.png|OUT.svg|OUT.pdf [--format png|svg|pdf] [--mode days|weeks]
// [--begin DATE] [--end DATE] [--today DATE] [--select ID,...] [--all-dependences]
// [--board topics|people|summary]: the Topics board (or the People board with the project's saved
// People view, or the Time Summary) of a project as one picture, drawn by the window's own
// painters, for sharing a roadmap and for checking the drawing without a screen. SVG and PDF keep
// the drawing as vectors and the texts as text, so a board of any length prints sharply. --select draws blocks selected, with their dependency lines and the lines
// connected to them; --all-dependences draws every dependency line, as the view switch does.
#include "cli.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>

#include "core/app/data_paths.h"
#include "core/container/project_file.h"
#include "core/model/state_json.h"
#include "ui/boards/people/people_image_export.h"
#include "ui/boards/picture/board_picture.h"
#include "ui/boards/summary/time_summary_image_export.h"
#include "ui/boards/topics/topics_image_export.h"

namespace vantrelle::cli {

namespace {

std::optional<QDate> read_date(const std::string& text) {
    const QDate date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// "3,17,4" → {3, 4, 17}; none when a part is not a whole number.
std::optional<std::set<std::int64_t>> read_ids(const std::string& text) {
    std::set<std::int64_t> ids;
    for (const QString& part : QString::fromStdString(text).split(u',')) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        ids.insert(id);
    }
    return ids;
}

int run_render(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const auto usage = [&](const std::string& why) {
        err << "vantrelle-cli render: " << why << " (see vantrelle-cli render --help)\n";
        return 2;
    };
    std::vector<std::string> paths;
    std::optional<std::string> mode;
    std::optional<QDate> begin;
    std::optional<QDate> end;
    QDate today = QDate::currentDate();
    std::set<std::int64_t> selected;
    bool all_dependences = false;
    std::string board = "topics";
    std::optional<PictureFormat> format;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--all-dependences") {
            all_dependences = true;
            continue;
        }
        if (arg == "--board") {
            if (i + 1 >= args.size() ||
                (args[i + 1] != "topics" && args[i + 1] != "people" && args[i + 1] != "summary")) {
                return usage("--board is topics, people or summary");
            }
            board = args[++i];
            continue;
        }
        if (arg == "--format") {
            if (i + 1 >= args.size() || !picture_format_from_name(args[i + 1])) {
                return usage("--format is png, svg or pdf");
            }
            format = picture_format_from_name(args[++i]);
            continue;
        }
        if (arg == "--select") {
            if (i + 1 >= args.size()) {
                return usage(arg + " needs block ids");
            }
            const auto ids = read_ids(args[++i]);
            if (!ids) {
                return usage("--select needs block ids separated by commas");
            }
            selected.insert(ids->begin(), ids->end());
            continue;
        }
        if (arg == "--mode" || arg == "--begin" || arg == "--end" || arg == "--today") {
            if (i + 1 >= args.size()) {
                return usage(arg + " needs a value");
            }
            const std::string& value = args[++i];
            if (arg == "--mode") {
                if (value != "days" && value != "weeks") {
                    return usage("--mode is days or weeks");
                }
                mode = value;
                continue;
            }
            const auto date = read_date(value);
            if (!date) {
                return usage(arg + " needs a date YYYY-MM-DD");
            }
            if (arg == "--begin") {
                begin = date;
            } else if (arg == "--end") {
                end = date;
            } else {
                today = *date;
            }
            continue;
        }
        paths.push_back(arg);
    }
    if (paths.size() != 2) {
        return usage("expected FILE and OUT.png");
    }
    const QString out = QString::fromStdString(paths[1]);
    if (!format) {
        format = picture_format_for_path(out).value_or(PictureFormat::Png);
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        err << "vantrelle-cli render: no graphics application object\n";
        return 1;
    }
    const QString path = QString::fromStdString(paths[0]);
    ProjectFile reader(false);
    const auto data = reader.read_project_state(path);
    if (!data) {
        err << "vantrelle-cli render: " << paths[0] << ": " << reader.last_project_read_error()
            << '\n';
        return 1;
    }
    RestoreEnvironment environment{QFileInfo(path).absoluteDir().absolutePath()};
    ProjectState state = restore_state(ProjectState{}, *data, environment);
    if (mode) {
        state.display_mode = display_mode_from_text(*mode);
    }
    state.begin_date = begin.value_or(state.begin_date);
    state.end_date = end.value_or(state.end_date);
    if (state.begin_date > state.end_date) {
        std::swap(state.begin_date, state.end_date);
    }
    const QString locales =
        find_program_data_dir(QCoreApplication::applicationDirPath(), "locales");
    if (all_dependences) {
        state.show_all_dependences = true;
    }
    // Photos are read from the unpacked assets, so those stay until the picture is drawn.
    const BoardPicture picture =
        board == "summary"
            ? make_time_summary_board_picture(
                  state, today, locales,
                  find_program_data_dir(QCoreApplication::applicationDirPath(), "assets"))
        : board == "people" ? make_people_board_picture(state, today, locales, selected)
                            : make_topics_board_picture(state, today, locales, selected);
    const std::string error = write_board_picture(picture, out, *format);
    reader.remove_project_asset_dirs();
    if (!error.empty()) {
        err << "vantrelle-cli render: " << error << '\n';
        return 1;
    }
    return 0;
}

const CliCommandRegistration registration({
    "render",
    "FILE OUT.png|OUT.svg|OUT.pdf [--format png|svg|pdf] [--mode days|weeks] [--begin DATE] "
    "[--end DATE] [--today DATE] [--select ID,...] [--all-dependences] "
    "[--board topics|people|summary]",
    "draw the Topics (or People, or Time Summary) board of a project as a PNG picture, or as an "
    "SVG or PDF with texts kept as text (the format from OUT's ending or --format)",
    run_render,
});

}  // namespace

}  // namespace vantrelle::cli
