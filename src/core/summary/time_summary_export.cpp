/*
 * Turns a built TimeSummary into JSON and CSV exports. Both walk the period groups for columns and
 * the rows in display order. They read values[r] and totals[r] by the row's own index, so each row
 * needs one values vector and one total. Row kinds and names come from two shared helpers. Only
 * the last group carries its period's end label: as closing_label in JSON, or in the CSV header
 * appended after TIME_SUMMARY_CLOSING_SEPARATOR.
 */
#include "core/summary/time_summary_export.h"

namespace vantrelle {

namespace {

// A field is quoted only when it holds a comma, a quote or a line break, and each inner quote is
// doubled. For example, a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string time_summary_export_kind(SummaryRowType type) {
    switch (type) {
        case SummaryRowType::Developer:
            return "dev";
        case SummaryRowType::TeamTotal:
            return "team_total";
        case SummaryRowType::UnassignedWorkload:
            return "unassigned";
    }
    // This is reached only when type holds a value outside the enumerators, and it falls back to
    // the developer kind.
    return "dev";
}

std::string time_summary_export_name(const SummaryRow& row) {
    if (row.type != SummaryRowType::Developer) {
        return row.label;
    }
    // When one name part is empty, the parts are joined without a space, so no stray leading or
    // trailing space appears.
    if (row.last_name.empty() || row.first_name.empty()) {
        return row.last_name + row.first_name;
    }
    return row.last_name + " " + row.first_name;
}

nlohmann::ordered_json time_summary_to_json(const TimeSummary& summary) {
    nlohmann::ordered_json out;
    out["mode"] = summary.mode == DisplayMode::Weeks ? "weeks" : "days";
    out["periods"] = nlohmann::ordered_json::array();
    for (const SummaryPeriodGroup& group : summary.groups) {
        nlohmann::ordered_json period;
        period["start"] = group.period.start.toString(Qt::ISODate).toStdString();
        period["end"] = group.period.end.toString(Qt::ISODate).toStdString();
        period["label"] = group.period.start_label;
        // Comparing addresses picks out the last group. Inside the loop groups is not empty, so
        // back() is valid.
        if (&group == &summary.groups.back()) {
            period["closing_label"] = group.period.end_label;
        }
        out["periods"].push_back(std::move(period));
    }
    out["rows"] = nlohmann::ordered_json::array();
    for (std::size_t r = 0; r < summary.rows.size(); ++r) {
        const SummaryRow& row = summary.rows[r];
        nlohmann::ordered_json item;
        item["kind"] = time_summary_export_kind(row.type);
        item["team"] = row.team_tag;
        // Non-developer rows export dev as null instead of their default dev_index of 0.
        item["dev"] = row.type == SummaryRowType::Developer ? nlohmann::ordered_json(row.dev_index)
                                                            : nlohmann::ordered_json(nullptr);
        item["name"] = time_summary_export_name(row);
        item["values"] = summary.values[r];
        item["total"] = summary.totals[r];
        out["rows"].push_back(std::move(item));
    }
    return out;
}

std::string time_summary_to_csv(const TimeSummary& summary) {
    std::string csv = "team,kind,name";
    for (const SummaryPeriodGroup& group : summary.groups) {
        std::string name = group.period.start_label;
        if (&group == &summary.groups.back()) {
            name += std::string(TIME_SUMMARY_CLOSING_SEPARATOR) + group.period.end_label;
        }
        csv += "," + csv_field(name);
    }
    csv += ",total\r\n";
    for (std::size_t r = 0; r < summary.rows.size(); ++r) {
        const SummaryRow& row = summary.rows[r];
        // The kind strings hold no comma, quote or line break, so they are written unquoted.
        csv += csv_field(row.team_tag) + "," + time_summary_export_kind(row.type) + "," +
               csv_field(time_summary_export_name(row));
        for (const std::int64_t value : summary.values[r]) {
            csv += "," + std::to_string(value);
        }
        // Every line ends with CRLF, the header included.
        csv += "," + std::to_string(summary.totals[r]) + "\r\n";
    }
    return csv;
}

}  // namespace vantrelle
