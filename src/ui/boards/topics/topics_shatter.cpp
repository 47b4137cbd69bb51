/*
 * Splits each selected block's body rectangle into jittered vertical strips that drift apart and
 * fade for the delete animation. build_deleted_block_pieces cuts the strips using the caller's
 * random engine, so one engine state gives the same pieces. piece_at_step moves a piece's corners
 * for one animation step, get_delete_piece_stipple picks a fill pattern from the progress, and
 * piece_reach bounds every position a piece can take over the whole animation.
 */
#include "ui/boards/topics/topics_shatter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrelle {

namespace {

// About one piece per 34 px of width, plus two, kept between MIN_PIECES and MAX_PIECES.
constexpr double PIECE_WIDTH = 34;
constexpr int MIN_PIECES = 3;
constexpr int MAX_PIECES = 7;
constexpr double CUT_JITTER = 6;
constexpr double CUT_MARGIN = 4;
constexpr double CORNER_JITTER = 5;
constexpr double DRIFT = 5;
// Each piece falls between FALL_MIN and FALL_MAX pixels, up or down.
constexpr double FALL_MIN = 8;
constexpr double FALL_MAX = 18;
constexpr double WOBBLE = 3;
constexpr double MIN_AREA_WIDTH = 10;
constexpr double MIN_AREA_HEIGHT = 6;

// Draws a value in [low, high) from a fresh distribution on each call.
double uniform(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

}  // namespace

std::vector<ShatterPiece> build_deleted_block_pieces(const std::vector<RenderedBlock>& records,
                                                     const std::set<std::int64_t>& selected,
                                                     std::mt19937& random) {
    std::vector<ShatterPiece> pieces;
    std::set<std::int64_t> seen;
    int block_number = 0;
    for (const RenderedBlock& record : records) {
        // Caps the blocks taken; a block too small to split still counts toward the cap.
        if (block_number >= DELETE_ANIMATION_MAX_BLOCKS) {
            break;
        }
        // Only selected blocks, each id once, even when several records share it.
        if (!selected.contains(record.block_id) || !seen.insert(record.block_id).second) {
            continue;
        }
        ++block_number;
        const QRectF area = record.shape.body;
        if (area.width() < MIN_AREA_WIDTH || area.height() < MIN_AREA_HEIGHT) {
            continue;
        }
        // Example: width 100 gives 2 + 2 = 4 pieces, width 200 gives 7, width 300 gives 10,
        // clamped to 7.
        const int count =
            std::clamp(static_cast<int>(area.width() / PIECE_WIDTH) + 2, MIN_PIECES, MAX_PIECES);
        std::vector<double> cuts{area.left()};
        for (int i = 1; i < count; ++i) {
            const double at =
                area.left() + area.width() * i / count + uniform(random, -CUT_JITTER, CUT_JITTER);
            // Inner cuts stay CUT_MARGIN inside the edges; jitter can reorder them, hence the sort
            // after the fixed left edge.
            cuts.push_back(std::clamp(at, area.left() + CUT_MARGIN, area.right() - CUT_MARGIN));
        }
        std::sort(cuts.begin() + 1, cuts.end());
        cuts.push_back(area.right());
        for (int i = 0; i < count; ++i) {
            const double left = cuts[static_cast<std::size_t>(i)];
            const double right = cuts[static_cast<std::size_t>(i) + 1];
            ShatterPiece piece;
            piece.fill = record.shape.fill;
            piece.corners = {
                QPointF(left + uniform(random, -CORNER_JITTER, CORNER_JITTER), area.top()),
                QPointF(right + uniform(random, -CORNER_JITTER, CORNER_JITTER), area.top()),
                QPointF(right + uniform(random, -CORNER_JITTER, CORNER_JITTER), area.bottom()),
                QPointF(left + uniform(random, -CORNER_JITTER, CORNER_JITTER), area.bottom()),
            };
            piece.dx = uniform(random, -DRIFT, DRIFT);
            const double fall = uniform(random, FALL_MIN, FALL_MAX);
            // The sign alternates with piece index and block number, so neighbouring pieces split
            // up and down.
            piece.dy = (i + block_number) % 2 == 0 ? -fall : fall;
            piece.wobble = uniform(random, -WOBBLE, WOBBLE);
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

std::array<QPointF, 4> piece_at_step(const ShatterPiece& piece, int step) {
    // Progress runs 0..1 over the clamped steps; the ease-out moves fast first. Halfway, progress
    // 0.5 gives eased 0.75.
    const double progress =
        static_cast<double>(std::clamp(step, 0, DELETE_ANIMATION_STEPS)) / DELETE_ANIMATION_STEPS;
    const double eased = 1 - (1 - progress) * (1 - progress);
    // The lean peaks mid-animation and returns to zero; top and bottom corners shift opposite
    // ways, tilting the piece.
    const double lean = piece.wobble * std::sin(progress * std::numbers::pi);
    std::array<QPointF, 4> corners = piece.corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const bool top = i < 2;
        corners[i] += QPointF(piece.dx * eased + (top ? -lean : lean), piece.dy * eased);
    }
    return corners;
}

ShatterStipple get_delete_piece_stipple(double progress) {
    // Denser patterns give way to sparser ones as the progress grows, with none in the first part.
    if (progress < 0.18) {
        return ShatterStipple::None;
    }
    if (progress < 0.38) {
        return ShatterStipple::Gray75;
    }
    if (progress < 0.58) {
        return ShatterStipple::Gray50;
    }
    if (progress < 0.78) {
        return ShatterStipple::Gray25;
    }
    return ShatterStipple::Gray12;
}

QRectF piece_reach(const ShatterPiece& piece) {
    double left = piece.corners[0].x();
    double right = left;
    double top = piece.corners[0].y();
    double bottom = top;
    for (const QPointF& corner : piece.corners) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    // The corners' box widened on both sides by the drift and wobble, and stretched by dy only in
    // its direction.
    const double side = std::abs(piece.dx) + std::abs(piece.wobble);
    return QRectF(QPointF(left - side, top + std::min(0.0, piece.dy)),
                  QPointF(right + side, bottom + std::max(0.0, piece.dy)));
}

}  // namespace vantrelle
