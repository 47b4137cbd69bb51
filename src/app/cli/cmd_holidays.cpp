#include "cli.h"

#include "core/timeline/holidays.h"

#include <charconv>
#include <ostream>

// vantrelle-cli holidays LANGUAGE YEAR: the public holidays the timeline marks for an interface
// language, one ISO date per line, ascending.
namespace vantrelle::cli {

namespace {

int run_holidays(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "vantrelle-cli holidays: expected LANGUAGE YEAR\n";
        return 2;
    }
    const std::string& language = args[0];
    // The program falls back to the "English" table for unknown languages; a script asking for
    // one is more likely mistyped, so the command refuses it instead.
    if (!has_holiday_table(language)) {
        err << "vantrelle-cli holidays: unknown language '" << language << "'\n";
        return 1;
    }
    const std::string& text = args[1];
    int year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        year < MIN_HOLIDAY_YEAR || year > MAX_HOLIDAY_YEAR) {
        err << "vantrelle-cli holidays: year must be a whole number from " << MIN_HOLIDAY_YEAR
            << " to " << MAX_HOLIDAY_YEAR << ", got '" << text << "'\n";
        return 1;
    }
    const HolidaySet holidays = compute_public_holidays(language, year);
    for (const QDate& date : holidays.dates()) {
        out << date.toString(Qt::ISODate).toStdString() << '\n';
    }
    return 0;
}

const CliCommandRegistration registration({
    "holidays",
    "LANGUAGE YEAR",
    "print a language's public holidays of a year, one ISO date per line",
    run_holidays,
});

}  // namespace

}  // namespace vantrelle::cli
