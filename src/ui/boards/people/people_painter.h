#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <functional>
#include <string>

#include "board/people/people_board_layout.h"
#include "ui/boards/topics/topics_painter.h"

// Painting of the People board records: the board canvas (unit columns, selected-line tints, grid,
// blocks, dev separators, dependency markers and lines, clone connectors, then the Topics board's
// header painting) and the four fixed columns (the "+"/"x" marks, row numbers and the People
// topic column with names and photos). Only what meets the exposed rectangle is drawn, so partial
// repaints and a whole-board image go through the same code.
namespace vantrelle {

// A photo for a path at a size (already cropped and scaled); a null image: the placeholder.
using PeoplePhotoSource = std::function<QImage(const std::string& path, int size)>;

class PeoplePainter : public BoardFramePainter {
public:
    static void render_board(QPainter& painter, const QRectF& exposed,
                             const PeopleBoardLayout& layout, const TopicsPaintState& paint);
    static void render_fixed_column(QPainter& painter, FixedColumn column, const QRectF& exposed,
                                    const PeopleBoardLayout& layout, const TopicsPaintState& paint,
                                    const PeoplePhotoSource& photos);
    // The whole board as one picture: the fixed columns side by side from x 0, then the board.
    static void render(QPainter& painter, const QRectF& exposed, const PeopleBoardLayout& layout,
                       const TopicsPaintState& paint, const PeoplePhotoSource& photos);
    using BoardFramePainter::scene_size;
    static QSize scene_size(const PeopleBoardLayout& layout);
};

}  // namespace vantrelle
