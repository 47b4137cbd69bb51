#pragma once

#include <QDate>

#include <cstdint>
#include <optional>

// What a point of a board means, in the terms every board shares: a block (by id) and its part,
// a row control of the fixed columns, the date header, or an empty cell of a row and a timeline
// unit. The boards' hit tests answer with these; the gesture objects and the views act on them.
namespace vantrelle {

enum class BlockPart { Body, LeftEdge, RightEdge, LinkIcon, WarningIcon };

struct BlockHit {
    int block_index = 0;  // in the layout's state.blocks
    BlockPart part = BlockPart::Body;
    std::int64_t block_id = 0;
    bool operator==(const BlockHit&) const = default;
};

// The controls of the action column.
enum class RowAction {
    AddFirstRow,     // the "+" shown while no line is visible
    ToggleGroup,     // a group's folder icon
    DeleteRow,       // a normal row's "x"
    InsertRowAfter,  // a normal row's "+"
};

// What a press on a fixed column's control means. row is the project row index (none for
// AddFirstRow).
struct ActionHit {
    RowAction kind = RowAction::AddFirstRow;
    int row = -1;
    bool operator==(const ActionHit&) const = default;
};

enum class BoardHitKind { Nothing, Header, Block, RowControl, Cell };

struct BoardHit {
    BoardHitKind kind = BoardHitKind::Nothing;
    std::optional<BlockHit> block;    // Block
    std::optional<ActionHit> action;  // RowControl
    int row = -1;                     // the project row of the line under the point, or -1
    int unit = -1;                    // the timeline unit under the point (board canvas), or -1
    std::optional<QDate> date;        // the date under the point (board canvas)
    bool operator==(const BoardHit&) const = default;
};

}  // namespace vantrelle
