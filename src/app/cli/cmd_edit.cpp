// vantrelle-cli edit IN OPS.json: opens a project as the window does, runs a list of edit ops
// through the same operations and edit road as the window's mouse, keys and menus, then prints the
// result as dump does or writes it with the one container writer.
#include "cli.h"
#include "state_output.h"

#include "core/edit/edit_ops.h"
#include "core/edit/edit_session.h"
#include "core/model/json_read.h"

#include <QFile>
#include <QSaveFile>

#include <optional>
#include <ostream>
#include <sstream>

namespace vantrelle::cli {

namespace {

// Shown as this command's usage by the top-level help and by edit --help, so it must match what
// parse_arguments accepts.
constexpr const char* USAGE =
    "IN OPS.json [-o OUT] [--report REPORT.json] [--edition editor|reader] [--today YYYY-MM-DD]";

struct EditArguments {
    QString input;
    QString ops;
    QString output;
    QString report;
    bool editor = true;
    // Set when the struct is built, once per run, unless --today replaces it.
    QDate today = QDate::currentDate();
};

// The arguments, or the usage problem.
std::optional<EditArguments> parse_arguments(const std::vector<std::string>& args,
                                             std::string& problem) {
    EditArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each of these consumes the next argument, wherever it stands among the positionals. A
        // repeated option overwrites the earlier value.
        const bool takes_value =
            arg == "-o" || arg == "--report" || arg == "--edition" || arg == "--today";
        if (!takes_value) {
            // Any other argument starting with '-' is refused. A lone "-" and an empty string
            // count as positionals.
            if (!arg.empty() && arg[0] == '-' && arg != "-") {
                problem = "unknown option " + arg;
                return std::nullopt;
            }
            positional.push_back(arg);
            continue;
        }
        // For example, "in.json ops.json -o" stops here with "-o needs a value".
        if (i + 1 >= args.size()) {
            problem = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "-o") {
            parsed.output = QString::fromStdString(value);
        } else if (arg == "--report") {
            parsed.report = QString::fromStdString(value);
        } else if (arg == "--edition") {
            if (value != "editor" && value != "reader") {
                problem = "--edition must be editor or reader";
                return std::nullopt;
            }
            parsed.editor = value == "editor";
        } else {
            const auto today = parse_iso_date(value);
            if (!today) {
                problem = "--today must be a date YYYY-MM-DD";
                return std::nullopt;
            }
            parsed.today = *today;
        }
    }
    // The order of options and positionals is free: "-o out.json in.json ops.json" gives IN =
    // in.json and OPS = ops.json.
    if (positional.size() != 2) {
        problem = "expected IN and OPS.json";
        return std::nullopt;
    }
    parsed.input = QString::fromStdString(positional[0]);
    parsed.ops = QString::fromStdString(positional[1]);
    return parsed;
}

// The op list, or what is wrong with it.
std::optional<Json> read_ops(const QString& path, std::string& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = path.toStdString() + ": cannot be read";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, bad JSON yields a discarded value instead of a throw. It is
    // checked next.
    Json ops = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (ops.is_discarded()) {
        problem = path.toStdString() + ": not valid JSON";
        return std::nullopt;
    }
    // A returned message means the list is refused as a whole, before any op runs, giving exit 2.
    if (const auto invalid = validate_edit_ops(ops)) {
        problem = path.toStdString() + ": " + *invalid;
        return std::nullopt;
    }
    return ops;
}

// Called as the argument of the registration below, so it runs during static initialization and
// reaches edit_ops() then.
std::string ops_help() {
    std::ostringstream text;
    text << "\nOps (OPS.json is a JSON array of these objects; blocks by id, rows by index, dates "
            "YYYY-MM-DD;\nTYPE is \"Free\", \"Strict\", \"From Begin\", \"From End\" or \"Push "
            "Back\"):\n";
    for (const auto& op : edit_ops().ops()) {
        text << "  " << op.usage << "\n      " << op.summary << '\n';
    }
    text
        << "\nWithout -o the resulting project is printed as dump prints it. --report writes one\n"
           "object per op: {\"op\", \"status\": applied|unchanged|refused, \"reason\" when "
           "refused,\n\"notice\" when an applied op could not do everything, \"pending\" when it "
           "left a question open}.\n"
           "Exit status: 0 when every op ran (applied, unchanged or refused), 1 when IN cannot be\n"
           "read or the result cannot be written, 2 when the arguments or OPS are not valid.\n"
           "Nothing is written on exit 1 or 2.\n";
    return text.str();
}

int run_edit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto parsed = parse_arguments(args, problem);
    if (!parsed) {
        err << "vantrelle-cli edit: " << problem << " (see vantrelle-cli edit --help)\n";
        return 2;
    }
    const auto ops = read_ops(parsed->ops, problem);
    if (!ops) {
        err << "vantrelle-cli edit: " << problem << '\n';
        return 2;
    }
    // The edition decides whether -o may write. today is passed on for the ops' use of the current
    // date.
    EditSession session(parsed->editor, parsed->today);
    std::string error;
    if (!session.open(parsed->input, error)) {
        err << "vantrelle-cli edit: " << parsed->input.toStdString() << ": " << error << '\n';
        return 1;
    }

    // One report entry per op, in order. A refused op does not stop the run, which is why every op
    // running still gives exit 0.
    Json report = Json::array();
    for (const auto& op : *ops) {
        report.push_back(op_report_json(run_edit_op(session, op)));
    }

    // The report is committed only once the project is out, so a failure leaves nothing behind.
    std::optional<QSaveFile> report_file;
    if (!parsed->report.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces REPORT only on commit, so a failure
        // before the commit leaves any old report as it was.
        report_file.emplace(parsed->report);
        const std::string text = report.dump(2) + "\n";
        if (!report_file->open(QIODevice::WriteOnly) ||
            report_file->write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size())) {
            err << "vantrelle-cli edit: " << parsed->report.toStdString()
                << ": cannot be written\n";
            return 1;
        }
    }
    if (!parsed->output.isEmpty()) {
        // The Reader edition only reports on err that it skips the output. The run goes on,
        // commits the report and exits 0, printing nothing to out.
        if (!parsed->editor) {
            err << "vantrelle-cli edit: the Reader edition writes no project; "
                << parsed->output.toStdString() << " not written\n";
        } else if (!session.write_to(parsed->output, error)) {
            // Discards the temporary file, so a failed project write leaves no new report either.
            if (report_file) {
                report_file->cancelWriting();
            }
            err << "vantrelle-cli edit: " << parsed->output.toStdString() << ": " << error << '\n';
            return 1;
        }
    } else {
        // Without -o, the edited state goes to out, formatted as dump prints it.
        print_state(session.state(), out);
    }
    // The commit moves the finished report into place. It comes last, after the project is written
    // or printed.
    if (report_file && !report_file->commit()) {
        err << "vantrelle-cli edit: " << parsed->report.toStdString() << ": cannot be written\n";
        return 1;
    }
    return 0;
}

// Registers at static initialization. ops_help() supplies the lines shown by edit --help.
const CliCommandRegistration registration({
    "edit",
    USAGE,
    "run a list of edit ops on a project, as the window's edits",
    run_edit,
    ops_help(),
});

}  // namespace

}  // namespace vantrelle::cli
