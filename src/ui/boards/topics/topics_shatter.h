#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/topics/topics_layout.h"

// The pieces a deleted block breaks into, and where they are at each step of the short animation
// that plays over the board once the blocks are gone. Pure geometry in board content
// coordinates: the painter draws what piece_at_step gives.
namespace vantrelle {

inline constexpr int DELETE_ANIMATION_MAX_BLOCKS = 12;
inline constexpr int DELETE_ANIMATION_STEPS = 18;
inline constexpr int DELETE_ANIMATION_STEP_MS = 16;
inline constexpr std::string_view DELETE_PIECE_OUTLINE = "#202020";

// Corners clockwise from the top left: top left, top right, bottom right, bottom left.
struct ShatterPiece {
    std::array<QPointF, 4> corners;
    std::string fill;
    double dx = 0;      // drift to the side over the whole animation
    double dy = 0;      // fall (negative: upwards)
    double wobble = 0;  // the top and the bottom lean apart by up to this much, mid-animation
};

// The fading of a piece: solid, then ever sparser dots.
enum class ShatterStipple { None, Gray75, Gray50, Gray25, Gray12 };

// Pieces of the selected blocks as they were drawn: the records visited in drawing order, each
// block once, at most 12 blocks (one too small for pieces still counts). The area is the block's
// body; one narrower than 10 or lower than 6 pixels gives none. 3 to 7 pieces per block, about
// one per 34 pixels, with cuts and corners jittered by the random source.
std::vector<ShatterPiece> build_deleted_block_pieces(const std::vector<RenderedBlock>& records,
                                                     const std::set<std::int64_t>& selected,
                                                     std::mt19937& random);

// A piece at step 0..18: eased drift and fall, the top and bottom edges leaning apart.
std::array<QPointF, 4> piece_at_step(const ShatterPiece& piece, int step);
ShatterStipple get_delete_piece_stipple(double progress);
// What a piece can cover at any step (for repainting).
QRectF piece_reach(const ShatterPiece& piece);

}  // namespace vantrelle
