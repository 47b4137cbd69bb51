#pragma once

#include <string>
#include <utility>

// What an edit operation did. Every operation of the edit road (mouse, keys, menus and
// `vantrelle-cli edit` alike) answers with one of these, and follows one contract: it either
// changed the state (Applied), or left it exactly as it was (Unchanged: nothing to do; Refused:
// not allowed, with a reason). A refused or unchanged operation records no undo step and saves
// nothing.
namespace vantrelle {

enum class EditStatus { Applied, Unchanged, Refused };

struct EditResult {
    EditStatus status = EditStatus::Unchanged;
    // When refused: a translation key (or a plain text where no key exists) saying why.
    std::string reason;
    // When applied but not everything could be done as asked: a translation key the caller
    // shows (for example when the date rules could not be satisfied and dates were kept).
    std::string notice;
    // When refused about one kind of item: the translation key of that item (the reason's
    // placeholder "item"), for example "item_team".
    std::string item;

    static EditResult applied() { return {EditStatus::Applied, {}, {}, {}}; }
    static EditResult unchanged() { return {EditStatus::Unchanged, {}, {}, {}}; }
    static EditResult refused(std::string why) {
        return {EditStatus::Refused, std::move(why), {}, {}};
    }
    // For operations written as "did it change anything".
    static EditResult from_changed(bool changed) { return changed ? applied() : unchanged(); }

    bool changed() const { return status == EditStatus::Applied; }
    bool operator==(const EditResult&) const = default;
};

// A refusal several subsystems share: the team named is not one of the project's teams.
inline constexpr const char* UNKNOWN_TEAM_REASON = "unknown_team";

inline const char* edit_status_name(EditStatus status) {
    switch (status) {
    case EditStatus::Applied:
        return "applied";
    case EditStatus::Unchanged:
        return "unchanged";
    case EditStatus::Refused:
        return "refused";
    }
    return "unchanged";
}

}  // namespace vantrelle
