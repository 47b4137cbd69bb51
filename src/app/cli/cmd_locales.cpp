// vantrelle-cli locales check [--dir D]: compares every translation catalog with the English
// one and prints, per catalog code, the keys missing and extra, the placeholders that differ
// and the [[…]] control names that are no label of that catalog, as JSON. Exit 1 when an
// expected catalog is absent, cannot be read, misses a key, breaks a placeholder or names a
// control it does not have; the build's tests run it on the shipped catalogs.
#include "cli.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <ostream>

#include "core/app/data_paths.h"
#include "core/localization/catalog_check.h"
#include "core/localization/localization_manager.h"

namespace vantrelle::cli {

namespace {

int run_locales(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&](const std::string& why) {
        err << "vantrelle-cli locales: " << why << " (see vantrelle-cli locales --help)\n";
        return 2;
    };
    if (args.empty() || args.front() != "check") {
        return usage("expected check");
    }
    QString dir = find_program_data_dir(QCoreApplication::applicationDirPath(), "locales");
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--dir" && i + 1 < args.size()) {
            dir = QString::fromStdString(args[++i]);
            continue;
        }
        return usage(args[i] == "--dir" ? "--dir needs a folder" : "unknown argument " + args[i]);
    }
    if (!QFileInfo(dir).isDir()) {
        err << "vantrelle-cli locales: " << dir.toStdString() << ": no such folder\n";
        return 1;
    }
    const LocalizationManager localizer(dir);
    const LocalesCheckReport report = check_locales(localizer);
    out << locales_check_json(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
    return report.passed() ? 0 : 1;
}

const CliCommandRegistration registration({
    "locales",
    "check [--dir D]",
    "check the translation catalogs against English (keys, placeholders, control names)",
    run_locales,
    "Prints JSON: {\"ok\", \"missing_catalogs\", \"load_errors\", \"catalogs\": {CODE: "
    "{\"expected\",\n"
    "\"missing\", \"extra\", \"placeholders\": [{\"key\", \"english\", \"catalog\"}],\n"
    "\"controls\": [{\"key\", \"name\"}]}}}. D defaults to the locales folder beside the program.\n"
    "Exit 1 when an expected catalog is absent or unreadable, misses a key, has placeholders\n"
    "that differ from English or names a control that is none of its labels.\n",
});

}  // namespace

}  // namespace vantrelle::cli
