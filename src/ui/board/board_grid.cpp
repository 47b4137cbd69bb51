/*
 * Builds the board area as a grid of canvases: a main row of four fixed columns and the board, a
 * separator, an optional second row with the same columns, and scroll bars. Main-pane canvases
 * forward painting, mouse, wheel and resize events, with their column, to whichever BoardView the
 * grid marks as active; external canvases have no grid and forward nothing. The grid keeps one
 * LastModificationCorner and gives each visible fixed-column canvas a pointer to it plus an x
 * offset, so each canvas paints its slice of text centred across all of them. update_corner reruns
 * after every change to the action column's visibility, the topic width or the corner's contents.
 */
#include "ui/board/board_grid.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include "ui/board/board_view.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

constexpr std::string_view CORNER_LABEL_COLOR = "#8a8a8a";
constexpr std::string_view CORNER_TIME_COLOR = "#9a9a9a";
constexpr std::string_view EXTERNAL_SEPARATOR_COLOR = "#050505";

}  // namespace

BoardCanvas::BoardCanvas(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    // Auto-filling with the window color gives every canvas a background even where no board
    // paints.
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, qcolor(WINDOW_BG));
    setPalette(colors);
    setFocusPolicy(Qt::NoFocus);
}

void BoardCanvas::set_corner(int x_in_corner, const LastModificationCorner* corner) {
    x_in_corner_ = x_in_corner;
    corner_ = corner;
    // The canvas repaints at once, because the slice of corner text it shows depends on both
    // values.
    update();
}

bool BoardCanvas::draws_corner_text() const {
    if (corner_ == nullptr) {
        return false;
    }
    // Example: a corner width of 200 gives centre 100. A canvas at x_in_corner 0 that is 20 wide
    // draws the text, since 100 ≤ 0 + 20 + 80; one starting at 200 does not, since 100 < 200 − 80.
    const int centre = corner_->corner_width / 2;
    // The fixed columns have fixed widths, known before the first layout.
    const int extent = minimumWidth() > 0 ? minimumWidth() : width();
    return centre >= x_in_corner_ - CORNER_TEXT_REACH &&
           centre <= x_in_corner_ + extent + CORNER_TEXT_REACH;
}

BoardCanvas::BoardCanvas(const QString& name, BoardGrid* grid, int column)
    : BoardCanvas(name, grid) {
    // Only this constructor sets grid_, so canvases built with the other constructor, such as the
    // external pane's, never reach a board.
    grid_ = grid;
    column_ = column;
}

BoardView* BoardCanvas::board() const {
    return grid_ != nullptr ? grid_->active_board() : nullptr;
}

void BoardCanvas::mousePressEvent(QMouseEvent* event) {
    if (BoardView* view = board()) {
        view->mouse_press(static_cast<BoardGrid::Column>(column_), *event);
    }
    QWidget::mousePressEvent(event);
}

void BoardCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (BoardView* view = board()) {
        view->mouse_move(static_cast<BoardGrid::Column>(column_), *event);
    }
    QWidget::mouseMoveEvent(event);
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (BoardView* view = board()) {
        view->mouse_release(static_cast<BoardGrid::Column>(column_), *event);
    }
    QWidget::mouseReleaseEvent(event);
}

void BoardCanvas::wheelEvent(QWheelEvent* event) {
    if (BoardView* view = board()) {
        view->wheel(*event);
        event->accept();  // the board scrolls; nothing behind it does
        return;
    }
    QWidget::wheelEvent(event);
}

void BoardCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The board learns of the resize after the base handler has run.
    if (BoardView* view = board()) {
        view->canvas_resized(static_cast<BoardGrid::Column>(column_));
    }
}

void BoardCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (BoardView* view = board()) {
        // Exposed rectangles one by one: a pulse exposes a few small rectangles far apart.
        for (const QRect& rect : event->region()) {
            painter.save();
            // Clipping to each rectangle keeps a board that paints more than it was asked to from
            // drawing outside the exposed area.
            painter.setClipRect(rect);
            view->paint(static_cast<BoardGrid::Column>(column_), painter, rect);
            painter.restore();
        }
    }
    // With no corner pointer (an external canvas or the hidden action column) or no header height,
    // nothing is drawn over the board's painting.
    if (corner_ == nullptr || corner_->header_height <= 0) {
        return;
    }
    // The header band is cleared after the board paints, so the corner covers whatever the board
    // drew under the pinned header at offset_y.
    painter.fillRect(QRect(0, corner_->offset_y, width(), corner_->header_height),
                     qcolor(WINDOW_BG));
    if (!draws_corner_text()) {
        return;
    }
    // Both lines are centred on the whole corner, which spans several canvases; each canvas
    // draws the part that falls on it.
    const int centre_x = corner_->corner_width / 2 - x_in_corner_;
    const int centre_y = corner_->offset_y + corner_->header_height / 2;
    const auto draw_centred = [&](const QString& text, const QFont& font, const QColor& color,
                                  int y) {
        painter.setFont(font);
        painter.setPen(color);
        const QRect box(centre_x - 200, y - 10, 400, 20);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    draw_centred(corner_->label, interface_font(8, true), qcolor(CORNER_LABEL_COLOR),
                 centre_y - CORNER_TEXT_LINE_SPACING / 2);
    // The (spacing + 1) / 2 rounding splits an odd spacing: with 15, the label sits 7 above
    // centre_y and the time 8 below, 15 apart.
    draw_centred(corner_->time_text, interface_font(8), qcolor(CORNER_TIME_COLOR),
                 centre_y + (CORNER_TEXT_LINE_SPACING + 1) / 2);
}

void BoardGrid::set_active_board(BoardView* board) {
    // Setting the same board again repaints nothing.
    if (board == active_board_) {
        return;
    }
    active_board_ = board;
    // Only the main pane repaints, since external canvases never show the active board.
    for (BoardCanvas* canvas : main_) {
        canvas->update();
    }
}

BoardGrid::~BoardGrid() {
    // The children go while this is still a whole BoardGrid: the board views watch the canvases
    // and look the grid up from their event filters, which the canvases' own destruction triggers.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

BoardGrid::BoardGrid(QWidget* parent) : QWidget(parent), pulse_(new BoardPulse(this)) {
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, qcolor(WINDOW_BG));
    setPalette(colors);

    // The layout has four rows: 0 is the main pane, 1 the separator, 2 the external pane and 3 the
    // horizontal scroll bar. Column COLUMN_COUNT holds the vertical scroll bars.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    static constexpr const char* NAMES[COLUMN_COUNT] = {"action", "group_marker", "row_number",
                                                        "topic", "board"};
    const int widths[COLUMN_COUNT] = {ACTION_COLUMN_WIDTH, GROUP_MARKER_COLUMN_WIDTH,
                                      ROW_NUMBER_COLUMN_WIDTH, ROW_TOPIC_COLUMN_START_WIDTH, 0};
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        main_[column] = new BoardCanvas(QString::fromLatin1(NAMES[column]), this, column);
        external_[column] =
            new BoardCanvas(QStringLiteral("external_") + QString::fromLatin1(NAMES[column]), this);
        if (widths[column] > 0) {
            main_[column]->setFixedWidth(widths[column]);
            external_[column]->setFixedWidth(widths[column]);
        }
        grid->addWidget(main_[column], 0, column);
        grid->addWidget(external_[column], 2, column);
    }
    main_[BOARD]->setFocusPolicy(Qt::ClickFocus);
    main_[BOARD]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    external_[BOARD]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only the board column stretches, so the fixed columns keep their widths when the grid
    // resizes.
    grid->setColumnStretch(BOARD, 1);

    vertical_ = new QScrollBar(Qt::Vertical, this);
    external_vertical_ = new QScrollBar(Qt::Vertical, this);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    grid->addWidget(vertical_, 0, COLUMN_COUNT);
    grid->addWidget(external_vertical_, 2, COLUMN_COUNT);
    grid->addWidget(horizontal_, 3, BOARD);

    separator_ = new QWidget(this);
    separator_->setObjectName(QStringLiteral("external_separator"));
    separator_->setFixedHeight(EXTERNAL_SEPARATOR_HEIGHT);
    separator_->setAutoFillBackground(true);
    QPalette separator_colors = separator_->palette();
    separator_colors.setColor(QPalette::Window, qcolor(EXTERNAL_SEPARATOR_COLOR));
    separator_->setPalette(separator_colors);
    separator_->setCursor(Qt::SizeVerCursor);
    // The separator spans all five canvas columns plus the scroll-bar column.
    grid->addWidget(separator_, 1, 0, 1, COLUMN_COUNT + 1);

    // Row 0 takes all spare height while the external pane is hidden; set_external_pane_visible
    // gives row 2 an equal stretch when the pane is shown.
    grid->setRowStretch(0, 1);
    // The grid starts with the external pane hidden and then places the corner over the visible
    // fixed columns.
    set_external_pane_visible(false);
    update_corner();
}

void BoardGrid::set_external_pane_visible(bool visible) {
    separator_->setVisible(visible);
    for (BoardCanvas* canvas : external_) {
        // The external action canvas also follows the action column's visibility, so a hidden
        // action column stays hidden when the pane opens.
        canvas->setVisible(visible && (canvas != external_[ACTION] || action_visible_));
    }
    external_vertical_->setVisible(visible);
    static_cast<QGridLayout*>(layout())->setRowStretch(2, visible ? 1 : 0);
}

bool BoardGrid::is_external_pane_visible() const {
    // isHidden reflects the last explicit setVisible call, so the answer holds even while the grid
    // itself is not yet shown.
    return !separator_->isHidden();
}

void BoardGrid::set_action_column_visible(bool visible) {
    action_visible_ = visible;
    main_[ACTION]->setVisible(visible);
    // The external action canvas appears only when the lower pane is also open.
    external_[ACTION]->setVisible(visible && is_external_pane_visible());
    update_corner();
}

bool BoardGrid::is_action_column_visible() const {
    return action_visible_;
}

void BoardGrid::set_topic_column_width(int width) {
    topic_width_ = width;
    // Setting the same fixed width in both panes keeps the two rows aligned column for column.
    main_[TOPIC]->setFixedWidth(width);
    external_[TOPIC]->setFixedWidth(width);
    update_corner();
}

int BoardGrid::get_left_header_width() const {
    return (action_visible_ ? ACTION_COLUMN_WIDTH : 0) + GROUP_MARKER_COLUMN_WIDTH +
           ROW_NUMBER_COLUMN_WIDTH + topic_width_;
}

void BoardGrid::set_last_modification(const LastModificationCorner& corner) {
    corner_ = corner;
    update_corner();
}

void BoardGrid::update_corner() {
    // Each visible fixed canvas gets its start inside the corner, which is the running sum of the
    // widths of the canvases before it.
    corner_.corner_width = get_left_header_width();
    int x = 0;
    for (int column = ACTION; column <= TOPIC; ++column) {
        BoardCanvas* canvas = main_[column];
        // A hidden action column gets no corner, so the corner starts at the group marker column.
        if (column == ACTION && !action_visible_) {
            canvas->set_corner(0, nullptr);
            continue;
        }
        canvas->set_corner(x, &corner_);
        // setFixedWidth also sets minimumWidth, so this width is known before the layout has run.
        x += canvas->minimumWidth();
    }
}

}  // namespace vantrelle
