#pragma once

#include "core/model/project_state.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The lines of the People board that blocks stand on: reading and setting a block's assignment
// for one team, and the search for a free line. A line is named by its stored (team, dev index or
// none, line index); the People layout decides where it is drawn.
namespace vantrelle {

// The block's assignment for team: its map entry, else the legacy single assignment when it names
// that team. None without either.
std::optional<PeopleAssignment> get_block_people_assignment(const Block& block,
                                                            const std::string& team);

// Puts the block on (team, dev, line) and makes that the legacy single assignment too. Nothing
// when team is not one of the project's teams. Returns whether the block changed.
bool set_block_people_assignment(const ProjectState& state, Block& block, const std::string& team,
                                 std::optional<std::int64_t> dev_index, std::int64_t line_index);

// Some block other than the one at ignored_index stands on exactly (team, dev, line) and shares a
// day with [start, end]. Blocks are read with the checked dev (a dev index outside the team's list
// stands on the unassigned lines, where it is drawn); a dev's absence takes no line (it covers all
// of the dev's lines without being work on any of them).
bool people_line_has_overlap(const ProjectState& state, std::optional<std::size_t> ignored_index,
                             const QDate& start, const QDate& end, const std::string& team,
                             std::optional<std::int64_t> dev_index, std::int64_t line_index);

// The first of the team's unassigned lines free for [start, end]: the search runs from line 0 to
// the highest unassigned line any other block of the team stands on (0 when none); when all of
// them are taken, the line after it.
std::int64_t find_first_free_unassigned_line(const ProjectState& state,
                                             std::optional<std::size_t> ignored_index,
                                             const QDate& start, const QDate& end,
                                             const std::string& team);

// The lines a dev's blocks need: the largest of 1, the highest line a block of the dev stands on
// + 1 and the lanes first-fit packing of those blocks takes. 1 for a dev not in the team's list.
std::int64_t people_dev_lines_in_use(const ProjectState& state, const std::string& team,
                                     std::int64_t dev_index);

// Raises the dev's line_count to the lines its blocks need; never lowers it. Returns whether it
// changed.
bool ensure_people_dev_line_capacity(ProjectState& state, const std::string& team,
                                     std::int64_t dev_index);

// The first line of a dev free for the block at index: 0 when the dev is not in the team's list;
// else the first of every line the dev shows (its line_count or the lines its blocks need,
// whichever is larger) without overlap; when all of them are taken, the dev gets one more line
// after them and that is the answer. The answer is never a line another block stands on.
std::int64_t find_first_free_people_dev_line(ProjectState& state, std::size_t index,
                                             const std::string& team, std::int64_t dev_index);

// The first free line of the dev (when given and in the team's list) or of the team's unassigned
// lines, for the block at index.
std::int64_t find_first_free_people_assignment_line(ProjectState& state, std::size_t index,
                                                    const std::string& team,
                                                    std::optional<std::int64_t> dev_index);

// After a drop on the Topics board: every given block whose People line now shares a day with
// another block on that line moves, for that team, to the first free line of the same dev, or of
// the team's unassigned lines (a dev index outside the team's list reads as unassigned, and the
// block is written as unassigned). A block on a free line of a dev only has the dev's line
// capacity ensured. Blocks without an assignment for a team are left to the People layout.
// Returns whether any block or line count changed.
bool ensure_people_space_for_blocks(ProjectState& state, const std::vector<std::int64_t>& ids);

// The same search for many blocks in a row (a paste): the unassigned lines of the given teams are
// gathered once, and each block placed is added, so the next search counts it.
class UnassignedLineIndex {
public:
    UnassignedLineIndex(const ProjectState& state, const std::vector<std::string>& teams);
    std::int64_t find_first_free(const std::string& team, const QDate& start,
                                 const QDate& end) const;
    void add(const std::string& team, const QDate& start, const QDate& end,
             std::int64_t line_index);

private:
    struct Taken {
        QDate start;
        QDate end;
        std::int64_t line = 0;
    };
    struct TeamLines {
        std::int64_t bound = 0;
        std::vector<Taken> taken;
    };
    std::map<std::string, TeamLines> teams_;
};

}  // namespace vantrelle
