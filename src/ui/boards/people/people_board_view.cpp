/*
 * Drives the People board on the shared BoardGrid canvases. It builds a PeopleBoardLayout from the
 * project state plus its own view state (selected blocks and lines, warning focus, line
 * visibility, today), points layout_ at it and asks the canvases to repaint; PeoplePainter then
 * draws from that layout. While layout_ points at empty_layout_, painting, hit tests and pulse
 * repaints do nothing. Document changes trigger rebuilds, and a replaced state prunes stale
 * selections. A board press goes to the optional editing input first, then the dependence picker,
 * then the view's own selection rule.
 */
#include "ui/boards/people/people_board_view.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "board/line_selection.h"
#include "board/people/people_focus.h"
#include "core/people/people_dev_lines.h"
#include "ui/board/board_selection.h"
#include "ui/boards/people/people_painter.h"
#include "ui/boards/topics/topics_board_view.h"
#include "ui/imaging/photo_crop.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// The four fixed canvases and the FixedColumn each paints and hit-tests; any other canvas but the
// board gets neither.
constexpr std::array<std::pair<FixedColumn, BoardGrid::Column>, 4> FIXED_CANVASES = {{
    {FixedColumn::Action, BoardGrid::ACTION},
    {FixedColumn::GroupMarker, BoardGrid::GROUP_MARKER},
    {FixedColumn::RowNumber, BoardGrid::ROW_NUMBER},
    {FixedColumn::Topic, BoardGrid::TOPIC},
}};

std::optional<FixedColumn> fixed_column_of(BoardGrid::Column canvas) {
    for (const auto& [column, canvas_column] : FIXED_CANVASES) {
        if (canvas_column == canvas) {
            return column;
        }
    }
    return std::nullopt;
}

}  // namespace

// A photo is cached per path and size, and a failed load is cached too as a null image, so a
// missing or unreadable file is read once per size.
const QImage& PeoplePhotoCache::get(const std::string& path, int size) {
    const auto key = std::make_pair(path, size);
    auto found = images_.find(key);
    if (found != images_.end()) {
        return found->second;
    }
    QImage image;
    const QString file = to_qstring(path);
    // An empty path, a size of zero or less, or a path that is not a file leaves the image null.
    if (!path.empty() && size > 0 && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        // Auto-transform applies the file's stored orientation before the crop.
        reader.setAutoTransform(true);
        const QImage decoded = reader.read();
        if (!decoded.isNull()) {
            const QImage square = crop_photo_image(decoded);
            if (!square.isNull()) {
                // The cropped square is scaled to exactly size by size pixels, smoothly.
                image = square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
        }
    }
    return images_.emplace(key, std::move(image)).first->second;
}

PeopleBoardView::PeopleBoardView(BoardGrid* grid, PeopleBoardHost host, QObject* parent)
    : QObject(parent),
      grid_(grid),
      viewport_(grid, VerticalScroll::WhenNeeded),
      host_(std::move(host)),
      layout_(&empty_layout_) {
    // today_ is read once here; set_today changes it afterwards.
    today_ = QDate::currentDate();
    // The scroll bars are followed only while active_ is true.
    viewport_.follow_scroll_bars(this, [this] { return active_; });
    grid_->pulse().on_tick(this, [this] { repaint_pulse(); });
    // The picker reads the same state and lifecycle as the board, translates through the host, and
    // redraws through draw_roadmap_grid.
    DependencePickerHost picker;
    picker.state = host_.state;
    picker.translate = [this](std::string_view key) { return host_.translate(key, {}); };
    picker.lifecycle = host_.lifecycle;
    picker.redraw = [this] { draw_roadmap_grid(); };
    dependence_picker_ = new DependencePicker(std::move(picker), this);
    dependence_picker_->set_canvases(
        {grid_->canvas(BoardGrid::BOARD), grid_->external_canvas(BoardGrid::BOARD)});
    // With no document there is no subscription, and the board rebuilds only when its setters or
    // relayout are called.
    if (host_.document != nullptr) {
        subscription_ = host_.document->subscribe(
            [this](const DocumentChange& change) { on_document_change(change); });
    }
}

void PeopleBoardView::on_document_change(const DocumentChange& change) {
    if (change.has(DocumentChangeKind::Replaced)) {
        // On a replaced state, a block selection carried by the change is taken over only while
        // the board is active; state_replaced then drops ids that no longer exist.
        if (const auto* selection = block_selection_of(change.selection); selection && active_) {
            selected_blocks_ = *selection;
        }
        state_replaced();
    }
    // A rebuild follows only a state change while active, with the grid still alive and not
    // deferring its relayout.
    if (change.state_changed() && active_ && !grid_.isNull() && !grid_->relayout_deferred()) {
        draw_roadmap_grid();
    }
}

PeopleBoardView::~PeopleBoardView() {
    // The grid drops this board only if this board is still its active one.
    if (!grid_.isNull() && grid_->active_board() == this) {
        grid_->set_active_board(nullptr);
    }
}

void PeopleBoardView::activate() {
    active_ = true;
}

void PeopleBoardView::deactivate() {
    // A running gesture of the editing input is cancelled before the canvases go to the other
    // board.
    if (input_ != nullptr) {
        input_->cancel();
    }
    // The canvases go to the other board: they must not keep the pick cursor, nor the other
    // board's presses end up here.
    if (dependence_picker_->is_active()) {
        dependence_picker_->cancel_dependence_picker(false);
    }
    // active_ is cleared before the layout is emptied, so update_all_canvases repaints blank
    // canvases.
    active_ = false;
    grid_->pulse().stop();
    layout_ = &empty_layout_;
    // built_ is reset, so the layout is not held while another board shows.
    built_ = PeopleBoardLayout{};
    update_all_canvases();
}

void PeopleBoardView::relayout() {
    draw_roadmap_grid();
}

void PeopleBoardView::state_replaced() {
    if (input_ != nullptr) {
        input_->cancel();
    }
    // A project reset turns the picker off (its sources may be gone); the caller redraws.
    if (dependence_picker_->is_active()) {
        dependence_picker_->cancel_dependence_picker(false);
    }
    const ProjectState& state = host_.state();
    // The ids of the blocks that still exist; selected ids and a warning focus not among them are
    // dropped.
    std::set<std::int64_t> ids;
    for (const Block& block : state.blocks) {
        ids.insert(block.id);
    }
    std::erase_if(selected_blocks_, [&](std::int64_t id) { return ids.count(id) == 0; });
    if (warning_focus_ && ids.count(*warning_focus_) == 0) {
        warning_focus_.reset();
    }
}

void PeopleBoardView::set_canvas_input(PeopleCanvasInput* input) {
    input_ = input;
}

Timeline PeopleBoardView::timeline() const {
    const ProjectState& state = host_.state();
    // The timeline comes from timeline_cache_, given the state's begin and end dates and display
    // mode.
    return timeline_cache_.get_timeline(state.begin_date, state.end_date, state.display_mode);
}

PeopleBoardInput PeopleBoardView::make_input() {
    const ProjectState& state = host_.state();
    PeopleBoardInput input;
    input.state = &state;
    input.timeline = timeline();
    input.today = today_;
    // The state's language is captured by value, so the holiday check uses the language at build
    // time.
    input.is_public_holiday = [this, language = state.language](const QDate& date) {
        return holidays_.is_public_holiday(language, date);
    };
    input.translate = [this](std::string_view key) { return host_.translate(key, {}); };
    input.measurer = &measurer_;
    input.text_cache = &text_cache_;
    input.people.line_visibility = line_visibility_;
    input.people.selected_block_ids.assign(selected_blocks_.begin(), selected_blocks_.end());
    input.people.warning_focus_block_id = warning_focus_;
    // A gesture in progress marks the build as an interactive drag and passes the gesture's block
    // ids.
    const bool gesture = input_ != nullptr && input_->gesture_in_progress();
    if (input_ != nullptr) {
        input.people.gesture_block_ids = input_->gesture_block_ids();
    }
    input.selected_blocks = selected_blocks_;
    input.selected_rows = selected_rows_;
    input.block_has_warning = host_.block_has_warning;
    // A missing is_editor_enabled callback counts as editing off.
    input.editor_enabled = host_.is_editor_enabled ? host_.is_editor_enabled() : false;
    input.interactive_drag = gesture;
    input.route_cache = &route_cache_;
    return input;
}

void PeopleBoardView::draw_roadmap_grid() {
    // While is_active_board is false, layout_ returns to the empty layout and the canvases repaint
    // blank.
    if (!is_active_board()) {
        layout_ = &empty_layout_;
        update_all_canvases();
        return;
    }
    // Only the drawings on screen are shaped now; the others when a paint first shows them.
    PeopleBoardInput input = make_input();
    input.shaped_area = viewport_.visible_area();
    built_ = build_people_board_layout(input);
    // build_count_ goes up once for every layout built here.
    ++build_count_;
    layout_ = &built_;
    // The topic column width and scroll region follow each new frame.
    viewport_.set_topic_column_width(built_.frame.topic_column_width);
    viewport_.resize_scroll_region(built_.frame);
    update_all_canvases();
    // The pulse is started after each build; deactivate stops it.
    grid_->pulse().start();
}

void PeopleBoardView::set_selected_blocks(std::set<std::int64_t> blocks) {
    selected_blocks_ = std::move(blocks);
    draw_roadmap_grid();
}

void PeopleBoardView::set_selected_rows(std::set<PeopleRowKey> rows) {
    selected_rows_ = std::move(rows);
    // The anchor is kept only when exactly one row is selected; setting two rows leaves none, so a
    // following Shift click has no anchor to extend from.
    line_anchor_ = selected_rows_.size() == 1 ? std::optional(*selected_rows_.begin())
                                              : std::nullopt;
    draw_roadmap_grid();
}

void PeopleBoardView::click_line(int people_row, Qt::KeyboardModifiers modifiers) {
    // The selection is kept by line key, so it survives lines coming and going; the rules work
    // on the display positions of the lines shown now.
    const auto& row_by_key = layout_->people.row_by_key;
    // Selected keys not shown now are left out, so they are lost once the click's result is stored
    // back.
    std::set<int> lines;
    for (const PeopleRowKey& key : selected_rows_) {
        if (const auto found = row_by_key.find(key); found != row_by_key.end()) {
            lines.insert(found->second);
        }
    }
    std::optional<int> anchor;
    if (line_anchor_) {
        if (const auto found = row_by_key.find(*line_anchor_); found != row_by_key.end()) {
            anchor = found->second;
        }
    }
    const auto& rows = layout_->people.rows;
    // A press outside the shown lines clears both the line selection and the anchor.
    if (people_row < 0 || people_row >= static_cast<int>(rows.size())) {
        lines.clear();
        anchor.reset();
    } else {
        // The Shift and Control states go to click_line_selection, which updates lines and anchor
        // in place.
        click_line_selection(lines, anchor, people_row, modifiers & Qt::ShiftModifier,
                             modifiers & Qt::ControlModifier);
    }
    // The display positions are turned back into keys, rebuilding the selection from scratch.
    selected_rows_.clear();
    for (const int line : lines) {
        selected_rows_.insert(rows[static_cast<std::size_t>(line)].key);
    }
    line_anchor_.reset();
    if (anchor) {
        line_anchor_ = rows[static_cast<std::size_t>(*anchor)].key;
    }
    // A line click always clears the block selection.
    selected_blocks_.clear();
    draw_roadmap_grid();
}

void PeopleBoardView::set_warning_focus_block(std::optional<std::int64_t> id) {
    warning_focus_ = id;
    draw_roadmap_grid();
}

void PeopleBoardView::set_line_visibility(PeopleLineVisibility visibility) {
    line_visibility_ = std::move(visibility);
    draw_roadmap_grid();
}

void PeopleBoardView::set_today(const QDate& today) {
    // Only an actual change of day redraws.
    if (today != today_) {
        today_ = today;
        draw_roadmap_grid();
    }
}

bool PeopleBoardView::add_dev_line(const PeopleRowKey& key) {
    // The edit runs through the lifecycle; true only when it changed the state, and the redraw
    // then comes from the document change.
    const EditResult result = host_.lifecycle().apply_operation([&](ProjectState& state) {
        return add_people_dev_line(state, key.team_tag, key.dev_index);
    });
    return result.changed();
}

bool PeopleBoardView::delete_dev_line(const PeopleRowKey& key) {
    const EditResult result = host_.lifecycle().apply_operation([&](ProjectState& state) {
        return delete_people_dev_line(state, key.team_tag, key.dev_index, key.line_index);
    });
    return result.changed();
}

// ---- scrolling ----

void PeopleBoardView::wheel(QWheelEvent& event) {
    viewport_.wheel(event, layout_->frame);
}

void PeopleBoardView::canvas_resized(BoardGrid::Column canvas) {
    // Only the board canvas resizes the scroll region, and only when a layout has been built.
    if (canvas == BoardGrid::BOARD && layout_ != &empty_layout_) {
        viewport_.resize_scroll_region(layout_->frame);
    }
}

void PeopleBoardView::center_on_today() {
    if (is_active_board()) {
        viewport_.center_on_today(layout_->frame);
    }
}

// ---- painting ----

BoardPaintState PeopleBoardView::paint_state(int scroll_x, int scroll_y, int width) const {
    // The visible range of board content runs from scroll_x to scroll_x + width.
    BoardPaintState paint;
    paint.scroll_y = scroll_y;
    paint.visible_left = scroll_x;
    paint.visible_right = scroll_x + width;
    paint.today_color = grid_->pulse().today_color();
    paint.selection_color = grid_->pulse().selection_color();
    return paint;
}

void PeopleBoardView::repaint_pulse() {
    // Pulse ticks repaint nothing while inactive, with no layout, or once the grid is gone.
    if (!active_ || layout_ == &empty_layout_ || grid_.isNull()) {
        return;
    }
    BoardCanvas* board = grid_->canvas(BoardGrid::BOARD);
    const QPoint offset(scroll_x(), scroll_y());
    const QRect visible(offset, board->size());
    const auto repaint = [&](const QRectF& content) {
        // Each content area grows by 2 px on every side, is clipped to the visible part and moved
        // to canvas coordinates; a block at content x 500 with scroll x 300 repaints from canvas x
        // 198.
        const QRect rect = content.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(visible);
        if (!rect.isEmpty()) {
            board->update(rect.translated(-offset));
        }
    };
    const BoardFrame& frame = layout_->frame;
    // The today column is today_unit column widths from the left, repainted over the canvas's full
    // height.
    if (frame.today_unit) {
        repaint(QRectF(*frame.today_unit * frame.column_width, offset.y(), frame.column_width,
                       board->height()));
    }
    // Only selected blocks and clone connectors pulse, so only they are repainted.
    for (const PeopleRenderedBlock& record : layout_->blocks) {
        if (record.selected) {
            repaint(record.shape.paint_bounds());
        }
    }
    for (const QLineF& connector : layout_->clone_connectors) {
        // Normalised because a connector's first point may lie right of or below its second.
        repaint(QRectF(connector.p1(), connector.p2()).normalized());
    }
}

void PeopleBoardView::paint(BoardGrid::Column canvas, QPainter& painter, const QRect& exposed) {
    if (canvas == BoardGrid::BOARD) {
        paint_board(painter, exposed);
    } else if (const auto column = fixed_column_of(canvas)) {
        paint_fixed(*column, painter, exposed);
    }
}

void PeopleBoardView::paint_board(QPainter& painter, const QRect& rect) {
    if (layout_ == &empty_layout_) {
        return;
    }
    const QPoint offset(scroll_x(), scroll_y());
    // The exposed rect is moved into content coordinates.
    const QRectF content(rect.translated(offset));
    // Blocks left unshaped by the visible-area build are shaped the first time a paint exposes
    // them; only built_ is shaped, never the empty layout.
    if (layout_ == &built_ && !people_blocks_shaped(built_, content)) {
        shape_people_blocks(built_, make_input(), content);
    }
    // The painter is shifted so the painter draws in content coordinates.
    painter.translate(-offset);
    PeoplePainter::render_board(painter, content, *layout_,
                                paint_state(offset.x(), offset.y(), viewport_.board_width()));
}

void PeopleBoardView::paint_fixed(FixedColumn column, QPainter& painter, const QRect& rect) {
    if (layout_ == &empty_layout_) {
        return;
    }
    const int y = scroll_y();
    // Fixed columns follow only the vertical scroll.
    painter.translate(0, -y);
    PeoplePainter::render_fixed_column(
        painter, column, QRectF(rect.translated(0, y)), *layout_,
        paint_state(scroll_x(), y, viewport_.board_width()),
        [this](const std::string& path, int size) { return photos_.get(path, size); });
}

QImage PeopleBoardView::render_image() {
    // Laid out apart from the canvases, so that a picture taken while another board is shown
    // leaves the grid (scroll ranges, topic column width) alone.
    const PeopleBoardLayout layout = build_people_board_layout(make_input());
    // The image spans the whole scene and is filled with the fixed column background before
    // drawing.
    QImage image(PeoplePainter::scene_size(layout), QImage::Format_RGB32);
    image.fill(qcolor(FIXED_COLUMN_BG));
    QPainter painter(&image);
    PeoplePainter::render(
        painter, QRectF(image.rect()), layout,
        paint_state(0, 0, image.width()),
        [this](const std::string& path, int size) { return photos_.get(path, size); });
    painter.end();
    return image;
}

// ---- input ----

PeopleHit PeopleBoardView::people_hit(BoardGrid::Column canvas, const QPoint& position) const {
    if (layout_ == &empty_layout_) {
        return {};
    }
    // Any position within the header's height is a Header hit, whatever the scroll.
    if (position.y() >= 0 && position.y() <= layout_->header_height()) {
        // The header is pinned at the top of the view.
        PeopleHit hit;
        hit.kind = PeopleHitKind::Header;
        hit.point = content_point(canvas, position);
        return hit;
    }
    const QPointF content = content_point(canvas, position);
    if (canvas == BoardGrid::BOARD) {
        // The board hit test needs the timeline to turn x into a unit and date.
        return hit_test_people_board(*layout_, timeline(), content);
    }
    if (const auto column = fixed_column_of(canvas)) {
        return hit_test_people_fixed_column(*layout_, *column, content);
    }
    return {};
}

// The picker only knows blocks and cells; every other kind keeps BoardHit's default kind.
BoardHit PeopleBoardView::picker_hit(const PeopleHit& hit) {
    BoardHit pick;
    pick.unit = hit.unit;
    pick.date = hit.date;
    // A Block hit without block data stays at the default kind.
    if (hit.kind == PeopleHitKind::Block && hit.block) {
        pick.kind = BoardHitKind::Block;
        pick.block = hit.block->block;
    } else if (hit.kind == PeopleHitKind::Cell) {
        pick.kind = BoardHitKind::Cell;
    }
    return pick;
}

BoardHit PeopleBoardView::hit_test(BoardGrid::Column canvas, const QPoint& position) {
    const PeopleHit people = people_hit(canvas, position);
    BoardHit hit;
    hit.unit = people.unit;
    hit.date = people.date;
    switch (people.kind) {
        case PeopleHitKind::Header:
            hit.kind = BoardHitKind::Header;
            break;
        case PeopleHitKind::Block:
            hit.kind = BoardHitKind::Block;
            hit.block = people.block->block;
            break;
        case PeopleHitKind::Cell:
            hit.kind = BoardHitKind::Cell;
            break;
        default:
            break;
    }
    return hit;
}

void PeopleBoardView::mouse_press(BoardGrid::Column canvas, QMouseEvent& event) {
    if (!is_active_board()) {
        return;
    }
    const PeopleHit hit = people_hit(canvas, event.position().toPoint());
    // A primary press is a left button press; a double-click's second press has another event type
    // and does not count.
    const bool primary_press =
        event.button() == Qt::LeftButton && event.type() == QEvent::MouseButtonPress;
    if (canvas == BoardGrid::BOARD) {
        // Every primary press on the board ends the line selection (a line a Time Summary jump
        // selected included), whatever the press then does.
        if (primary_press && !selected_rows_.empty()) {
            selected_rows_.clear();
            line_anchor_.reset();
            draw_roadmap_grid();
        }
        // The editing input sees the press first; true means it handled it and nothing else runs.
        if (input_ != nullptr && input_->mouse_press(event, hit)) {
            return;
        }
        // Without an editing input (which hands the picker its presses itself) the picker still
        // ends on the next press.
        if (event.button() == Qt::LeftButton &&
            dependence_picker_->handle_press(picker_hit(hit), event.globalPosition().toPoint())) {
            return;
        }
        // Viewing only: a click selects the block under it, or clears the selection.
        if (event.button() == Qt::LeftButton) {
            std::set<std::int64_t> selection;
            if (hit.block) {
                selection.insert(hit.block->block.block_id);
            }
            // The board redraws only when the selection changes, so a click on a blank cell with
            // nothing selected does nothing.
            if (selection != selected_blocks_) {
                set_selected_blocks(std::move(selection));
            }
        }
        return;
    }
    // Presses on the topic or row number columns below the header select lines.
    if ((canvas == BoardGrid::TOPIC || canvas == BoardGrid::ROW_NUMBER) && primary_press &&
        hit.kind != PeopleHitKind::Header) {
        click_line(hit.people_row, event.modifiers());
        return;
    }
    // Add and delete marks in the action column act only while editing is enabled.
    if (canvas == BoardGrid::ACTION && primary_press && hit.kind == PeopleHitKind::Mark &&
        hit.mark && host_.is_editor_enabled && host_.is_editor_enabled()) {
        // Any mark other than Add deletes the line.
        if (hit.mark->mark == PeopleLineMark::Add) {
            add_dev_line(hit.mark->key);
        } else {
            delete_dev_line(hit.mark->key);
        }
    }
}

void PeopleBoardView::mouse_move(BoardGrid::Column canvas, QMouseEvent& event) {
    // Moves and releases reach only the editing input, and only on the board canvas.
    if (is_active_board() && canvas == BoardGrid::BOARD && input_ != nullptr) {
        input_->mouse_move(event, people_hit(canvas, event.position().toPoint()));
    }
}

void PeopleBoardView::mouse_release(BoardGrid::Column canvas, QMouseEvent& event) {
    if (is_active_board() && canvas == BoardGrid::BOARD && input_ != nullptr) {
        input_->mouse_release(event, people_hit(canvas, event.position().toPoint()));
    }
}

}  // namespace vantrelle
