#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "core/summary/time_summary.h"

// The Time Summary as a script reads it: rows in the board's order, values in the board's unit.
namespace vantrelle {

// {"mode": "days"|"weeks", "periods": [{"start", "end", "label"}…], "rows": [{"kind": "dev" |
// "team_total" | "unassigned", "team", "dev": index or null, "name", "values": […], "total"}…]}.
// A period is labelled by the boundary that closes it: its figures count up to that key date.
nlohmann::ordered_json time_summary_to_json(const TimeSummary& summary);

// One header line ("team,kind,name," the period labels, "total") and one line per row, fields
// quoted as RFC 4180 asks (when they hold a comma, a quote or a line break; quotes doubled) and
// every line ended by CRLF.
std::string time_summary_to_csv(const TimeSummary& summary);

// The kind a script sees for a row: "dev", "team_total" or "unassigned".
std::string time_summary_export_kind(SummaryRowType type);
// A row's name: a developer's last and first name, the localized label of a total row.
std::string time_summary_export_name(const SummaryRow& row);

}  // namespace vantrelle
