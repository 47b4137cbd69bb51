#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "core/summary/time_summary.h"

// The Time Summary as a script reads it: rows in the board's order, values in the board's unit.
namespace vantrelle {

// {"mode": "days"|"weeks", "periods": [{"start", "end", "label"}…, the last one with
// "closing_label" too], "rows": [{"kind": "dev" | "team_total" | "unassigned", "team", "dev":
// index or null, "name", "values": […], "total"}…]}. A period is named as the board heads its
// column: by the boundary that opens it, the last one also by the boundary that closes the table.
nlohmann::ordered_json time_summary_to_json(const TimeSummary& summary);

// One header line ("team,kind,name," the period names, "total") and one line per row, fields
// quoted as RFC 4180 asks (when they hold a comma, a quote or a line break; quotes doubled) and
// every line ended by CRLF. The last period's name is its opening and closing labels joined by
// TIME_SUMMARY_CLOSING_SEPARATOR, as the board shows them at the two sides of that column.
std::string time_summary_to_csv(const TimeSummary& summary);
inline constexpr std::string_view TIME_SUMMARY_CLOSING_SEPARATOR = " – ";

// The kind a script sees for a row: "dev", "team_total" or "unassigned".
std::string time_summary_export_kind(SummaryRowType type);
// A row's name: a developer's last and first name, the localized label of a total row.
std::string time_summary_export_name(const SummaryRow& row);

}  // namespace vantrelle
