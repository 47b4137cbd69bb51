#pragma once

#include "core/model/project_state.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Which entries the block context menu shows, in which order, and in which state: a pure
// function of the edition, the board, the selection and the project, so the menu's rules are
// tested without a window. The window turns the records into menu entries and wires each to its
// operation.
namespace vantrelle {

enum class BlockMenuEntryId {
    Separator,
    TeamTag,
    AssignTo,
    SetColor,
    AdjustAvailability,
    ExtendToBegin,
    ExtendToEnd,
    SetAvailable,
    SetNotAvailable,
    FindInTopics,
    FindInPeople,
    DependenceType,
    DependenceTypeChoice,  // one per type inside DependenceType
    SetDependence,
    BreakDependence,
    SetLink,
    AddLink,
    Unclone,
    IsolateLines,
    HideLines,
    ShowAll,
};

struct BlockMenuEntry {
    BlockMenuEntryId id = BlockMenuEntryId::Separator;
    // False: shown greyed ("#8a8a8a") and does nothing when chosen.
    bool enabled = true;
    bool checked = false;
    std::optional<DependenceType> type;    // DependenceTypeChoice
    int count = 0;                         // IsolateLines, HideLines: the label's count
    std::vector<BlockMenuEntry> children;  // cascades

    bool operator==(const BlockMenuEntry&) const = default;
};

struct BlockMenuInputs {
    bool editor_enabled = true;
    // The selection (block ids); ids that name no block are left out.
    std::vector<std::int64_t> selected_ids;
    // How many lines isolate and hide act on (at least 1 is shown).
    int line_target_count = 1;
    // Some manual line visibility is active on the board shown (Topics: the row sets; People:
    // also its line keys, which live in the window).
    bool manual_line_visibility = false;
};

// The translation key of an entry ("" for separators and type choices, whose label is the
// type's own key; isolate and hide take the plural-aware "isolate_line" / "hide_line").
std::string_view block_menu_entry_key(BlockMenuEntryId id);

// Some given block is a clone: several team tags or a clone group.
bool selection_has_clone(const ProjectState& state, const std::vector<std::int64_t>& ids);
// Some given block is not available (a dev's absence).
bool selection_has_not_available_block(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids);
// On the People board, every given block is assigned to a dev of its People team.
bool selection_can_set_not_available(const ProjectState& state,
                                     const std::vector<std::int64_t>& ids);
// The given blocks carry at least one current team.
bool selection_has_current_team(const ProjectState& state, const std::vector<std::int64_t>& ids);

std::vector<BlockMenuEntry> get_block_menu_entries(const ProjectState& state,
                                                   const BlockMenuInputs& inputs);

// The lines isolate and hide target from the block menu on the Topics board: the selected topic
// rows when the right-clicked row is one of them, else the rows of the selected blocks (each
// once, in row order).
std::vector<int> get_block_menu_topic_line_targets(const ProjectState& state,
                                                   const std::vector<std::int64_t>& ids,
                                                   const std::vector<int>& selected_topic_rows,
                                                   int clicked_row);

}  // namespace vantrelle
