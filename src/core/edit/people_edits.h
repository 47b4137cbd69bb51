#pragma once

#include "core/edit/block_edits.h"
#include "core/edit/edit_result.h"
#include "core/model/project_state.h"
#include "core/model/rows.h"
#include "core/people/people_layout.h"
#include "core/timeline/units.h"

#include <QDate>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The edits of the People board: its create, move and resize gestures and what a drop does after
// them, the topic rows that work made on this board stands on, assigning and unassigning devs,
// absences (not-available blocks) and clones. Blocks are named by id, People lines by their row
// key (team, dev index or none for the team's unassigned lines, line index). Every function
// follows the EditResult contract and runs on the lifecycle's edit road like the block edits of
// block_edits.h, which the gestures reuse.
namespace vantrelle {

// Refusal reasons.
inline constexpr const char* DEV_NOT_FOUND_REASON = "dev_not_found";
// The dev is away on a day a block to be assigned covers.
inline constexpr const char* DEV_NOT_AVAILABLE_REASON = "dev_not_available";
// Not available is set only on blocks that stand on a dev's line for their People team.
inline constexpr const char* NOT_ASSIGNED_TO_DEV_REASON = "not_assigned_to_dev";
inline constexpr const char* NO_PEOPLE_LINE_REASON = "no_people_line";
inline constexpr const char* NOT_A_CLONE_REASON = "not_a_clone";
inline constexpr const char* NO_CLONE_OFFER_REASON = "no_clone_offer";
// A clone group id cannot be found: every whole number from 1 to MAX_CLONE_GROUP_ID is in use.
inline constexpr const char* CLONE_GROUP_IDS_EXHAUSTED_REASON = "clone_group_ids_exhausted";

// Clone group ids are whole numbers from 1 to this; anything else in a file names a group that
// new ids never count from.
inline constexpr std::int64_t MAX_CLONE_GROUP_ID = 2147483647;

// ---- queries ----

bool is_people_not_available_block(const Block& block);
// Two or more teams, or a clone group.
bool is_people_clone_block(const Block& block);
// The whole number clone group id in 1..MAX_CLONE_GROUP_ID, none for anything else.
std::optional<std::int64_t> valid_clone_group_id(const Json& group);
// The highest valid group id in use + 1 (1 when none); when the highest is MAX_CLONE_GROUP_ID,
// the smallest id not in use. None when every id is in use.
std::optional<std::int64_t> create_clone_group_id(const ProjectState& state);

// The dev a not-available block covers for team: its checked dev; none without one.
std::optional<std::int64_t> get_people_not_available_dev(const ProjectState& state,
                                                         const Block& block,
                                                         const std::string& team);
// Some not-available block of the team's dev shares a day with [start, end].
bool people_dev_absent_on(const ProjectState& state, const std::string& team,
                          std::int64_t dev_index, const QDate& start, const QDate& end);

// One People slot of a block: (team, dev as read or none, line). An absence's slot has no line:
// it covers every line of its dev.
struct PeopleSlot {
    std::string team;
    std::optional<std::int64_t> dev;
    std::optional<std::int64_t> line;
    bool operator==(const PeopleSlot&) const = default;
};
// A block's slots, one per team it has a place for (see people_lane_rule).
std::vector<PeopleSlot> get_people_block_slots(const ProjectState& state, const Block& block);

// The People lane rule of the collision test and the overlap answers: the blocks' slot sets
// intersect. A block's slots per team: an absence covers every line of its dev, other blocks
// stand on (team, dev as read, line) of their assignment. A block without an assignment for a
// team has no slot there yet (the layout packs it around the others).
OverlapLaneRule people_lane_rule(const ProjectState& state);

// ---- topic rows ----

// No block of the row other than the ignored one shares a day with [start, end] (any block when
// no dates are given).
bool topic_row_has_space(const ProjectState& state, int row, const std::optional<QDate>& start,
                         const std::optional<QDate>& end, std::optional<std::size_t> ignored_index);

// The roadmap row a People block with this topic and these dates stands on: the first row with
// the topic (trimmed, letter case ignored) that has room; when place_after_matching and rows
// with the topic exist but are all full, the preferred blank row takes the topic and moves
// directly after the last of them; else the first blank row with room takes the topic; else a
// new row with it is appended. A blank row takes a non-blank topic only when no other block
// stands on it (it would rename them too). Absences take room like any block. Group rows are
// never used. renumbering (when given) receives what
// a row move did to the row indexes (empty when no row moved).
int get_or_create_topic_row_for_people_block(ProjectState& state, const std::string& topic,
                                             const std::optional<QDate>& start,
                                             const std::optional<QDate>& end,
                                             std::optional<std::size_t> ignored_index,
                                             std::optional<int> preferred_empty_row,
                                             bool place_after_matching,
                                             RowIndexMap* renumbering = nullptr);

// Moves source directly after anchor; blocks, line sets and group membership follow and groups
// left empty go. The moved row's new index; none when either row is missing or they are equal;
// source itself when it already follows anchor.
std::optional<int> move_roadmap_row_directly_after(ProjectState& state, int source, int anchor,
                                                   RowIndexMap* renumbering = nullptr);

// Each given block whose roadmap row is missing or shares a day with another block of that row
// moves to the row found for its topic and dates. Returns whether any block moved.
bool ensure_topic_space_for_blocks(ProjectState& state, const std::vector<std::int64_t>& ids);

// ---- absences ----

// Every block (not itself an absence) that shares a day with one of the protected absences and
// stands on a line of the dev it covers, for the absence's People team, moves to the first free
// unassigned line of that team. Without protected ids, every absence of the project protects.
bool send_people_blocks_covered_by_not_available_to_unassigned(
    ProjectState& state, const std::optional<std::vector<std::int64_t>>& protected_ids);

// The blocks become absences: allowed when every id names a block assigned to a dev for its
// People team. The blocks they cover go to the unassigned lines.
EditResult set_blocks_not_available(ProjectState& state, const std::vector<std::int64_t>& ids);
// The absences among the blocks start at the project's begin date (to_end: end at its end
// date); an absence lying wholly on the other side of that date is left alone, so no block ends
// before it starts. The blocks they then cover go to the unassigned lines.
EditResult extend_not_available(ProjectState& state, const std::vector<std::int64_t>& ids,
                                bool to_end);
// The absences among the blocks become work again; nothing comes back from the unassigned lines.
EditResult clear_not_available(ProjectState& state, const std::vector<std::int64_t>& ids);

// ---- assignment ----

// The teams of the blocks that can be assigned, in order of first appearance (blocks by list
// position).
std::vector<std::string> get_assignable_team_tags(const ProjectState& state,
                                                  const std::vector<std::int64_t>& ids);
// Some block of the team among ids (not itself an absence) shares a day with an absence of dev.
bool blocks_overlap_people_not_available(const ProjectState& state,
                                         const std::vector<std::int64_t>& ids,
                                         const std::string& team, std::int64_t dev_index);
// Some block among ids stands on dev's lines for team / on the team's unassigned lines for one
// of its teams.
bool blocks_have_people_assignment(const ProjectState& state, const std::vector<std::int64_t>& ids,
                                   const std::string& team, std::int64_t dev_index);
bool blocks_have_unassigned_people_assignment(const ProjectState& state,
                                              const std::vector<std::int64_t>& ids);

// The blocks carrying team go, one after the other, to the first free line of the dev (which
// grows a line when all are taken). Refused for an unknown team, a dev not in its list and a dev
// away on those days. An absence assigned this way pushes the dev's blocks it covers.
EditResult assign_blocks_to_dev(ProjectState& state, const std::vector<std::int64_t>& ids,
                                const std::string& team, std::int64_t dev_index);
// Every block, for each of its teams (only team when given), goes to the first free unassigned
// line of the team.
EditResult unassign_blocks(ProjectState& state, const std::vector<std::int64_t>& ids,
                           const std::optional<std::string>& team = std::nullopt);

// ---- gestures ----

// The press on an empty People line (team, dev or none, line) at the anchor unit. The first step
// makes a one-team block there, on a blank topic row with room (id into awaiting: it waits for
// its first topic); each step stretches it from the anchor to the pointer's unit, choosing its
// blank topic row again for the new dates while its topic is blank.
class PeopleCreateDrag {
public:
    PeopleCreateDrag(PeopleRowKey line, int anchor_unit)
        : line_(std::move(line)), anchor_unit_(anchor_unit) {}
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                    std::set<std::int64_t>* awaiting_initial_topic);
    std::optional<std::int64_t> block_id() const { return block_id_; }
    const PeopleRowKey& line() const { return line_; }

private:
    PeopleRowKey line_;
    int anchor_unit_;
    std::optional<std::int64_t> block_id_;
};

// The line counts of the devs a gesture gave more lines, as they were before it. Each step gives
// them back before it makes room where the blocks are now, so a dev the blocks have passed keeps
// no empty line the file would not have: a line shown comes from the file or from where the
// gesture's blocks stand.
using PeopleLineCountsBefore = std::map<std::pair<std::string, std::int64_t>, int>;

// A move on the People board: the blocks move in time as on the Topics board (no row changes),
// and over a line of the gesture's team each moved block that carries that team takes that
// line. team: the team of the grabbed drawing (none: each block's People team).
class PeopleMoveDrag {
public:
    static std::optional<PeopleMoveDrag> begin(const ProjectState& state, const Timeline& timeline,
                                               std::int64_t pressed,
                                               const std::vector<std::int64_t>& moved,
                                               int press_unit,
                                               const std::optional<std::string>& team);
    // pointer_line: the People line under the pointer, none off the lines.
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit,
                    const std::optional<PeopleRowKey>& pointer_line);
    // Dates and lines are those of the press: the gesture changed nothing.
    bool at_start(const ProjectState& state) const;
    std::vector<std::int64_t> moved_ids() const { return move_.moved_ids(); }
    const std::optional<std::string>& team() const { return team_; }

private:
    explicit PeopleMoveDrag(BlockMoveDrag move) : move_(std::move(move)) {}
    BlockMoveDrag move_;
    std::optional<std::string> team_;
    PeopleLineCountsBefore line_counts_before_;
    struct Before {
        std::int64_t id = 0;
        std::map<std::string, PeopleAssignment> assignments;
        std::optional<PeopleAssignment> legacy;
    };
    std::vector<Before> before_;
};

// A resize on the People board: the Topics resize, then the dev's line capacity.
class PeopleResizeDrag {
public:
    static std::optional<PeopleResizeDrag> begin(const ProjectState& state, std::int64_t id,
                                                 BlockEdge edge, int press_unit,
                                                 const std::optional<std::string>& team);
    EditResult step(ProjectState& state, const Timeline& timeline, int pointer_unit);
    bool at_start() const { return resize_.at_start(); }
    std::int64_t block_id() const { return resize_.block_id(); }

private:
    explicit PeopleResizeDrag(BlockResizeDrag resize) : resize_(std::move(resize)) {}
    BlockResizeDrag resize_;
    std::optional<std::string> team_;
    PeopleLineCountsBefore line_counts_before_;
};

// ---- the drop ----

// What settle_people_drop did.
struct PeopleDropSettle {
    EditResult result;
    // An absence was dropped: the blocks it covers went to the unassigned lines and the drop
    // ends here (no clone offer, no collision test).
    bool finished = false;
};

// The release of a People gesture, run as one more drag step before finish_drag: the protected
// blocks get room on their topic rows; a protected absence pushes what it covers (and ends the
// drop); otherwise every absence pushes what it covers, so a block dropped or made on an absent
// dev goes to the unassigned lines. Then come the clone offer (a creation) and the collisions.
PeopleDropSettle settle_people_drop(ProjectState& state, const std::vector<std::int64_t>& ids);

// The ids among protected that share a People slot and a day with a block outside them.
std::vector<std::int64_t> find_people_collisions(const ProjectState& state,
                                                 const std::vector<std::int64_t>& protected_ids);

// ---- clones ----

// The question left open after a creation, a paste or a text edit on the People board: join the
// block with an identical one? (A same-team offer makes a clone group, another team a merge.)
using PeopleCloneOffer = PendingCloneOffer;

// The team the block offers: team when it is a current team the block carries, else the
// block's only team.
std::optional<std::string> get_people_clone_source_team_tag(const ProjectState& state,
                                                            const Block& block,
                                                            const std::string& team);
// The first other block with the same dates, text and topic (trimmed, letter case ignored; both
// non-empty), and the same absence flag. One that carries the team already qualifies when both
// stand on different devs of that team.
std::optional<PeopleCloneOffer> find_people_clone_offer(const ProjectState& state,
                                                        std::int64_t block_id,
                                                        const std::string& team);

// The yes to the offer. Same team: both blocks join one clone group (the candidate's, else the
// block's, else a new one) and the block takes the candidate's dates. Other team: the candidate
// takes the team with the block's line for it; the block gives up that team, and goes when it
// had no other (the blocks that depended on it then depend on the candidate). joined receives
// the ids to select.
EditResult associate_people_clone_blocks(ProjectState& state, const PeopleCloneOffer& offer,
                                         std::vector<std::int64_t>* joined = nullptr);

// Splits team (the last team when the block does not carry it) off a block with two or more
// teams into a new block with that team's line, the block's row, dates, text, color, link,
// absence flag and dependences; the new block moves to a topic row with room. new_id receives
// it.
EditResult split_people_clone_team(ProjectState& state, std::int64_t id,
                                   const std::optional<std::string>& team,
                                   std::int64_t* new_id = nullptr);

// The clones among the blocks, from the last in the list: a clone group member leaves its group
// (and stays selected), a multi-team block has the context team (else its last) split off (the
// new block is selected instead). selection receives the ids to select afterwards.
EditResult unclone_blocks(ProjectState& state, const std::vector<std::int64_t>& ids,
                          const std::optional<std::string>& context_team,
                          std::vector<std::int64_t>* selection = nullptr);

// ---- copy and paste ----

// Ctrl+C on the People board: copy_blocks with People display rows of layout as source rows:
// the smallest row the block is drawn on, else the shown row of the first of its teams' stored
// lines, else 0.
int copy_people_blocks(const ProjectState& state, const Timeline& timeline,
                       const PeopleLayout& layout, const std::vector<std::int64_t>& ids,
                       CopyBuffer& buffer);

// Ctrl+V on the People board with the pointer over display row `row` of rows (the shown People
// lines) at unit `unit`. Each item lands on display row row + row_offset; items off the shown
// lines, on a line of a team the project no longer has, or off the timeline are left out. A
// pasted block stands on the roadmap row found or made for the item's topic (pasted blocks
// before it count for room), takes the line's team as its only team and that line as its
// assignment, and copies text, color, link and the absence flag. new_ids receives the pasted
// blocks in buffer order. The clone offers (last to first) and the collision test are the
// caller's, after the paste.
EditResult paste_people_blocks(ProjectState& state, const Timeline& timeline,
                               const CopyBuffer& buffer, const std::vector<PeopleRow>& rows,
                               int row, int unit, std::vector<std::int64_t>& new_ids);

// The clone offer of a paste: the first of candidates (the pasted blocks, last pasted first) that
// has an identical block to join, its dropped blocks being pasted; rest receives the candidates
// after it. None when none has one.
std::optional<PeopleCloneOffer> find_people_paste_clone_offer(
    const ProjectState& state, const std::vector<std::int64_t>& candidates,
    const std::vector<std::int64_t>& pasted, std::vector<std::int64_t>* rest = nullptr);

// ---- external ghosts ----

// The ids among ids whose People slots hold a ghost of linked work on a shared day (both ends
// included). ghosts: laid out with these blocks left out, as a drop or a paste is checked.
std::vector<std::int64_t> find_people_ghost_collisions(const ProjectState& state,
                                                       const std::vector<std::int64_t>& ids,
                                                       const std::vector<PeopleGhostSlot>& ghosts);

// ---- the People block editor ----

// Drops from the awaiting-first-topic set every id that names no block: an undo can take a new
// block away and hand its id to the next block made.
void forget_gone_awaiting_blocks(const ProjectState& state, std::set<std::int64_t>& awaiting);

// The commit of the People editor's topic field: a block awaiting its first topic (its id in the
// set) whose row is still blank moves to the row for the new topic (preferring its blank row,
// after the rows that bear the topic); any other block renames its row. Unchanged when the topic
// is the row's. The set is only read: once the block stands on a row with a topic it no longer
// awaits, and an undo that takes it back to its blank row lets it await again.
EditResult set_people_block_topic(ProjectState& state, std::int64_t id, const std::string& topic,
                                  const std::set<std::int64_t>* awaiting_initial_topic);

// The People block editor's commit: the block's text (spaces kept) and its topic (as
// set_people_block_topic). Applied when either changed.
EditResult commit_people_block_editor(ProjectState& state, std::int64_t id, const std::string& text,
                                      const std::string& topic,
                                      const std::set<std::int64_t>* awaiting_initial_topic);

}  // namespace vantrelle
