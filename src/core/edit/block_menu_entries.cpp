/*
 * Builds the block context menu as a list of BlockMenuEntry values for the current selection,
 * along with the selection tests that decide which entries appear. get_block_menu_entries first
 * drops ids that name no block. When the editor is off, it returns only the find and
 * line-visibility entries. Otherwise it returns the editing menu in fixed groups split by
 * Separator entries, with submenus held in children. block_menu_entry_key gives the string key of
 * each entry id.
 */
#include "core/edit/block_menu_entries.h"

#include "core/edit/block_menu_edits.h"
#include "core/edit/dependency_edits.h"
#include "core/model/constants.h"
#include "core/people/people_layout.h"

#include <algorithm>
#include <set>

namespace vantrelle {

namespace {

std::vector<const Block*> selected_blocks(const ProjectState& state,
                                          const std::vector<std::int64_t>& ids) {
    // The pointers point into state.blocks, in block-list order with each block once, and stay
    // valid only while that list is not resized.
    const std::set<std::int64_t> wanted(ids.begin(), ids.end());
    std::vector<const Block*> out;
    for (const Block& block : state.blocks) {
        if (wanted.count(block.id) != 0) {
            out.push_back(&block);
        }
    }
    return out;
}

// The selection reduced to ids that name a block, each once, in block-list order.
std::vector<std::int64_t> existing(const ProjectState& state,
                                   const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> out;
    for (const Block* block : selected_blocks(state, ids)) {
        out.push_back(block->id);
    }
    return out;
}

BlockMenuEntry entry(BlockMenuEntryId id, bool enabled = true) {
    BlockMenuEntry e;
    e.id = id;
    e.enabled = enabled;
    return e;
}

BlockMenuEntry separator() {
    return entry(BlockMenuEntryId::Separator);
}

void add_line_entries(std::vector<BlockMenuEntry>& entries, const BlockMenuInputs& inputs) {
    BlockMenuEntry isolate = entry(BlockMenuEntryId::IsolateLines);
    // At least 1, even when there are no line targets.
    isolate.count = std::max(1, inputs.line_target_count);
    BlockMenuEntry hide = entry(BlockMenuEntryId::HideLines);
    hide.count = isolate.count;
    entries.push_back(isolate);
    entries.push_back(hide);
    // Show All is enabled only while lines are hidden or isolated by hand.
    entries.push_back(entry(BlockMenuEntryId::ShowAll, inputs.manual_line_visibility));
}

BlockMenuEntry find_entry(const ProjectState& state) {
    // Offers to find the block on the other board.
    return entry(state.board_mode == BoardMode::Topics ? BlockMenuEntryId::FindInPeople
                                                       : BlockMenuEntryId::FindInTopics);
}

}  // namespace

std::string_view block_menu_entry_key(BlockMenuEntryId id) {
    switch (id) {
        case BlockMenuEntryId::Separator:
        case BlockMenuEntryId::DependenceTypeChoice:
            // These entries have no key; the dependence choices are told apart by their type
            // field.
            return "";
        case BlockMenuEntryId::TeamTag:
            return "team_tag";
        case BlockMenuEntryId::AssignTo:
            return "assign_to";
        case BlockMenuEntryId::SetColor:
            return "set_color";
        case BlockMenuEntryId::AdjustAvailability:
            return "adjust_availability";
        case BlockMenuEntryId::ExtendToBegin:
            return "extend_to_begin";
        case BlockMenuEntryId::ExtendToEnd:
            return "extend_to_end";
        case BlockMenuEntryId::SetAvailable:
            return "set_available";
        case BlockMenuEntryId::SetNotAvailable:
            return "set_not_available";
        case BlockMenuEntryId::FindInTopics:
            return "find_in_topics";
        case BlockMenuEntryId::FindInPeople:
            return "find_in_people";
        case BlockMenuEntryId::DependenceType:
            return "dependence_type";
        case BlockMenuEntryId::SetDependence:
            return "set_dependence";
        case BlockMenuEntryId::BreakDependence:
            return "break_dependence";
        case BlockMenuEntryId::SetLink:
            return "set_link";
        case BlockMenuEntryId::AddLink:
            return "add_link";
        case BlockMenuEntryId::Unclone:
            return "unclone";
        case BlockMenuEntryId::IsolateLines:
            return "isolate_line";
        case BlockMenuEntryId::HideLines:
            return "hide_line";
        case BlockMenuEntryId::ShowAll:
            return "show_all";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

bool selection_has_clone(const ProjectState& state, const std::vector<std::int64_t>& ids) {
    const auto blocks = selected_blocks(state, ids);
    return std::any_of(blocks.begin(), blocks.end(), [](const Block* block) {
        // A block counts as a clone when it carries more than one team or has a clone group id.
        return block->team_tags.size() > 1 || !block->clone_group_id.is_null();
    });
}

bool selection_has_not_available_block(const ProjectState& state,
                                       const std::vector<std::int64_t>& ids) {
    const auto blocks = selected_blocks(state, ids);
    return std::any_of(blocks.begin(), blocks.end(),
                       [](const Block* block) { return block->not_available; });
}

bool selection_can_set_not_available(const ProjectState& state,
                                     const std::vector<std::int64_t>& ids) {
    // Only on the People board.
    if (state.board_mode != BoardMode::People) {
        return false;
    }
    const auto blocks = selected_blocks(state, ids);
    // False for an empty selection. Every block needs a People team and a dev for that team.
    return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), [&](const Block* block) {
        const auto team = get_block_people_team_tag(*block);
        return team && get_block_people_dev_index(state, *block, *team).has_value();
    });
}

bool selection_has_current_team(const ProjectState& state, const std::vector<std::int64_t>& ids) {
    const auto blocks = selected_blocks(state, ids);
    return std::any_of(blocks.begin(), blocks.end(), [&](const Block* block) {
        return std::any_of(
            block->team_tags.begin(), block->team_tags.end(), [&](const std::string& team) {
                // Only current teams count; tags of former teams do not.
                return std::find(state.team_tags.begin(), state.team_tags.end(), team) !=
                       state.team_tags.end();
            });
    });
}

std::vector<BlockMenuEntry> get_block_menu_entries(const ProjectState& state,
                                                   const BlockMenuInputs& inputs) {
    // Filtering first makes one_block count real blocks. For example, two ids with one stale one
    // give one_block true.
    const std::vector<std::int64_t> ids = existing(state, inputs.selected_ids);
    std::vector<BlockMenuEntry> entries;
    const bool one_block = ids.size() == 1;
    // With the editor off, only navigation and line visibility are offered.
    if (!inputs.editor_enabled) {
        if (one_block) {
            entries.push_back(find_entry(state));
            entries.push_back(separator());
        }
        add_line_entries(entries, inputs);
        return entries;
    }

    entries.push_back(entry(BlockMenuEntryId::TeamTag));
    if (selection_has_current_team(state, ids)) {
        entries.push_back(entry(BlockMenuEntryId::AssignTo));
    }
    entries.push_back(separator());
    const bool has_absence = selection_has_not_available_block(state, ids);
    // Shown but disabled for absences, matching the refusal in set_selected_blocks_color.
    entries.push_back(entry(BlockMenuEntryId::SetColor, !has_absence));
    // A selection with an absence gets the Adjust submenu instead, so Set Not Available never
    // appears alongside it.
    if (has_absence) {
        BlockMenuEntry adjust = entry(BlockMenuEntryId::AdjustAvailability);
        adjust.children = {entry(BlockMenuEntryId::ExtendToBegin),
                           entry(BlockMenuEntryId::ExtendToEnd),
                           entry(BlockMenuEntryId::SetAvailable)};
        entries.push_back(adjust);
    } else if (selection_can_set_not_available(state, ids)) {
        entries.push_back(entry(BlockMenuEntryId::SetNotAvailable));
    }
    if (one_block) {
        entries.push_back(find_entry(state));
    }
    entries.push_back(separator());
    if (selection_has_child_dependence(state, ids)) {
        BlockMenuEntry types = entry(BlockMenuEntryId::DependenceType);
        const auto common = get_selected_dependence_type(state, ids);
        // One choice per DEPENDENCE_TYPES position, cast to DependenceType; checked marks the one
        // equal to the selection's common type.
        for (std::size_t i = 0; i < DEPENDENCE_TYPES.size(); ++i) {
            BlockMenuEntry choice = entry(BlockMenuEntryId::DependenceTypeChoice);
            choice.type = static_cast<DependenceType>(i);
            choice.checked = common == choice.type;
            types.children.push_back(choice);
        }
        entries.push_back(types);
    } else {
        entries.push_back(entry(BlockMenuEntryId::SetDependence));
    }
    if (selection_has_dependence(state, ids)) {
        entries.push_back(entry(BlockMenuEntryId::BreakDependence));
    }
    // Set Link when any selected block has a non-blank link, else Add Link.
    entries.push_back(entry(selection_has_link(state, ids) ? BlockMenuEntryId::SetLink
                                                           : BlockMenuEntryId::AddLink));
    if (selection_has_clone(state, ids)) {
        entries.push_back(entry(BlockMenuEntryId::Unclone));
    }
    entries.push_back(separator());
    add_line_entries(entries, inputs);
    return entries;
}

std::vector<int> get_block_menu_topic_line_targets(const ProjectState& state,
                                                   const std::vector<std::int64_t>& ids,
                                                   const std::vector<int>& selected_topic_rows,
                                                   int clicked_row) {
    std::set<int> rows;
    // When the clicked row is among the selected topic rows, every selected row is a target;
    // otherwise the rows of the selected blocks are. For example, with selected rows {2, 5}, a
    // click on 5 gives {2, 5}. The set returns the rows sorted and each once.
    if (std::find(selected_topic_rows.begin(), selected_topic_rows.end(), clicked_row) !=
        selected_topic_rows.end()) {
        rows.insert(selected_topic_rows.begin(), selected_topic_rows.end());
    } else {
        for (const Block* block : selected_blocks(state, ids)) {
            rows.insert(block->row);
        }
    }
    return {rows.begin(), rows.end()};
}

}  // namespace vantrelle
