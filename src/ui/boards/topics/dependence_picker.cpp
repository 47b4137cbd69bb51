/*
 * Runs the dependence pick from start to edit. start_dependence_picker stores the source ids, puts
 * the pick cursor on every live canvas and installs an application-wide event filter. handle_press
 * then either cancels or pops up the type menu for the pressed block, and the menu's command
 * applies the edit through the host's lifecycle. Escape reaching the filter cancels through
 * handle_key unless the type menu is showing. The shared state is source_ids_ (non-empty means
 * on), the guarded type_menu_, and filtering_, which keeps the filter installed at most once and
 * removes it on cancel or destruction.
 */
#include "ui/boards/topics/dependence_picker.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "core/app/data_paths.h"
#include "core/dependencies/dependency_list.h"
#include "core/edit/dependency_edits.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// The order the type menu lists its entries in; create_dependence_type_menu walks it front to
// back.
constexpr std::array<DependenceType, 5> TYPES_IN_MENU_ORDER = {
    DependenceType::Free, DependenceType::Strict, DependenceType::FromBegin,
    DependenceType::FromEnd, DependenceType::PushBack};

// The dark menu look, with no rule for greyed entries since no type entry is ever disabled.
constexpr std::string_view TYPE_MENU_STYLE =
    "QMenu { background: #2b2b2b; color: #f0f0f0; border: none; }"
    "QMenu::item:selected { background: #3a3a3a; color: #ffffff; }";

// The hot spot an XBM file names (x_hot, y_hot); the centre when it names none.
QPoint xbm_hot_spot(const QString& path, const QSize& size) {
    QFile file(path);
    // Default is the integer centre, e.g. (5, 5) for an 11 by 11 bitmap.
    QPoint hot(size.width() / 2, size.height() / 2);
    if (!file.open(QIODevice::ReadOnly)) {
        return hot;
    }
    // Only the first 4096 bytes are read, since the #define lines that name the hot spot sit at
    // the head of an XBM file.
    const QString text = QString::fromLatin1(file.read(4096));
    // The patterns match only the suffix of the #define name, whatever prefix the bitmap's name
    // gives it.
    const QRegularExpression x_hot(QStringLiteral("_x_hot\\s+(\\d+)"));
    const QRegularExpression y_hot(QStringLiteral("_y_hot\\s+(\\d+)"));
    const auto x = x_hot.match(text);
    const auto y = y_hot.match(text);
    // Both values must be present; one alone leaves the centre.
    if (x.hasMatch() && y.hasMatch()) {
        // Clamped to the last pixel, so a hot spot past the edge stays inside: x_hot 40 on a
        // 32-wide bitmap gives 31.
        hot = QPoint(std::min(x.captured(1).toInt(), size.width() - 1),
                     std::min(y.captured(1).toInt(), size.height() - 1));
    }
    return hot;
}

}  // namespace

DependencePicker::DependencePicker(DependencePickerHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)) {
    // The default cursor folder is the cursors subfolder of the program's assets directory;
    // set_cursor_folder can replace it.
    cursor_folder_ = QDir(find_program_data_dir(QCoreApplication::applicationDirPath(), "assets"))
                         .filePath(QStringLiteral("cursors"));
}

DependencePicker::~DependencePicker() {
    // The filter is removed only if it was installed and the application object still exists.
    if (filtering_ && qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    // type_menu_ is a QPointer, so data() is null once the menu is gone, and deleting null does
    // nothing.
    delete type_menu_.data();
}

void DependencePicker::set_canvases(std::vector<QWidget*> canvases) {
    // Kept as QPointers so that set_cursors skips a canvas destroyed later instead of touching a
    // dangling pointer.
    canvases_.assign(canvases.begin(), canvases.end());
}

QCursor DependencePicker::get_dependence_picker_cursor(const QString& folder) {
    const QString bitmap_path = QDir(folder).filePath(QStringLiteral("target.xbm"));
    const QString mask_path = QDir(folder).filePath(QStringLiteral("target_mask.xbm"));
    // Both files are needed; if either is missing, the cursor falls back to the crosshair.
    if (!QFileInfo::exists(bitmap_path) || !QFileInfo::exists(mask_path)) {
        return QCursor(Qt::CrossCursor);
    }
    const QImage bitmap = QImage(bitmap_path).convertToFormat(QImage::Format_Mono);
    const QImage mask = QImage(mask_path).convertToFormat(QImage::Format_Mono);
    // The mask must have the bitmap's size, because the loop below reads both images at the same
    // coordinates.
    if (bitmap.isNull() || mask.isNull() || bitmap.size() != mask.size()) {
        return QCursor(Qt::CrossCursor);
    }
    // A bitmap cursor is black and white; the two colors need a picture of their own. In an
    // XBM a set bit reads as black (color 1 of the mono image).
    const QRgb foreground = qcolor(PICKER_CURSOR_FOREGROUND).rgba();
    const QRgb background = qcolor(PICKER_CURSOR_BACKGROUND).rgba();
    // Color 1 is the colour-table entry that set bits decode to, so comparing each pixel with it
    // tells set from clear whatever colours the table holds.
    const QRgb set_bit = bitmap.color(1);
    const QRgb mask_bit = mask.color(1);
    QImage picture(bitmap.size(), QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // Outside the mask the pixel is transparent; inside it is the foreground where the
            // bitmap bit is set and the background otherwise.
            const bool inside = mask.pixel(x, y) == mask_bit;
            const bool drawn = bitmap.pixel(x, y) == set_bit;
            picture.setPixel(x, y, !inside ? qRgba(0, 0, 0, 0) : drawn ? foreground : background);
        }
    }
    const QPoint hot = xbm_hot_spot(bitmap_path, bitmap.size());
    return QCursor(QPixmap::fromImage(picture), hot.x(), hot.y());
}

QMenu* DependencePicker::create_dependence_type_menu(
    QWidget* parent, const std::function<std::string(std::string_view)>& translate,
    std::optional<DependenceType> current, const std::function<void(DependenceType)>& command) {
    // The menu belongs to parent, or to nobody when parent is null, in which case the caller must
    // delete it.
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(to_qstring(TYPE_MENU_STYLE));
    menu->setTearOffEnabled(false);
    for (const DependenceType type : TYPES_IN_MENU_ORDER) {
        // The check mark and two blanks, or four blanks, keep the labels aligned.
        const QString prefix = current == type ? QStringLiteral("✓  ") : QStringLiteral("    ");
        QAction* action =
            menu->addAction(prefix + to_qstring(translate(dependence_type_key(type))));
        // The entry's data holds the untranslated type name beside the translated label.
        action->setData(to_qstring(dependence_type_name(type)));
        // The lambda copies command and type, and the connection is tied to the menu, so it ends
        // when the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, [command, type] { command(type); });
    }
    return menu;
}

bool DependencePicker::start_dependence_picker(const std::set<std::int64_t>& source_ids) {
    // An empty set would leave is_active false, so nothing is changed and the caller is told so.
    if (source_ids.empty()) {
        return false;
    }
    // A menu left over from an earlier press is dropped before the new sources are taken.
    close_type_menu();
    source_ids_ = source_ids;
    set_cursors(true);
    // filtering_ keeps a second start, made while the picker is already on, from installing the
    // filter twice.
    if (!filtering_ && qApp != nullptr) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    return true;
}

void DependencePicker::cancel_dependence_picker(bool redraw) {
    // Clearing the sources first makes is_active false for every step below.
    source_ids_.clear();
    close_type_menu();
    set_cursors(false);
    if (filtering_ && qApp != nullptr) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    if (redraw && host_.redraw) {
        host_.redraw();
    }
}

bool DependencePicker::handle_press(const BoardHit& hit, const QPoint& global_position) {
    // Returns false only when the picker is off, so the board goes on with its own press handling.
    if (!is_active()) {
        return false;
    }
    // A press off any block ends the pick, but the press is still used up.
    if (hit.kind != BoardHitKind::Block || !hit.block) {
        cancel_dependence_picker();
        return true;
    }
    const std::int64_t parent_id = hit.block->block_id;
    std::vector<std::int64_t> children;
    // The children are all sources except the pressed block: sources {3, 5, 8} with a press on 5
    // give children {3, 8}.
    for (const std::int64_t id : source_ids_) {
        if (id != parent_id) {
            children.push_back(id);
        }
    }
    // Only the pressed block was a source, so there is nothing to link and the pick ends.
    if (children.empty()) {
        cancel_dependence_picker();
        return true;
    }
    close_type_menu();
    // The menu hangs off the first canvas if it still exists; a destroyed one yields null, leaving
    // the menu without a parent.
    QWidget* parent = canvases_.empty() ? nullptr : canvases_.front().data();
    QMenu* menu = create_dependence_type_menu(
        parent, host_.translate, std::nullopt, [this, children, parent_id](DependenceType type) {
            apply_picked_dependence(children, parent_id, type);
        });
    type_menu_ = menu;
    // Closing the menu without a choice leaves the picker on; the menu goes either way.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(global_position);
    return true;
}

bool DependencePicker::handle_key(QKeyEvent* event) {
    if (!is_active() || event == nullptr || event->key() != Qt::Key_Escape) {
        return false;
    }
    if (type_menu_ && type_menu_->isVisible()) {
        return false;  // the menu closes itself; the picker stays on
    }
    cancel_dependence_picker();
    return true;
}

bool DependencePicker::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are examined; other events, and keys handle_key declines, go on to their
    // target.
    if (event->type() == QEvent::KeyPress && handle_key(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DependencePicker::apply_picked_dependence(const std::vector<std::int64_t>& children,
                                               std::int64_t parent_id, DependenceType type) {
    // Off before the edit: the edit road's redraw is the only one.
    cancel_dependence_picker(false);
    // The state change runs inside the lifecycle's apply_operation, whose EditResult decides what
    // is reported below.
    const EditResult result =
        host_.lifecycle().apply_operation([&children, parent_id, type](ProjectState& state) {
            return vantrelle::apply_picked_dependence(state, children, parent_id, type);
        });
    // A result is reported only when it was refused or carries a notice; a plain success stays
    // silent.
    if (host_.report && (result.status == EditStatus::Refused || !result.notice.empty())) {
        host_.report(result);
    }
}

void DependencePicker::set_cursors(bool picking) {
    // The cursor is built once per call and shared by all canvases; when turning off, unsetCursor
    // gives each canvas back its own cursor.
    const QCursor cursor = picking ? get_dependence_picker_cursor(cursor_folder_) : QCursor();
    for (const QPointer<QWidget>& canvas : canvases_) {
        if (canvas.isNull()) {
            continue;
        }
        if (picking) {
            canvas->setCursor(cursor);
        } else {
            canvas->unsetCursor();
        }
    }
}

void DependencePicker::close_type_menu() {
    if (type_menu_) {
        QMenu* menu = type_menu_.data();
        // The pointer is cleared before hiding, so code reacting to the hide already sees no open
        // menu; deleteLater waits until the menu's current event handling has finished.
        type_menu_.clear();
        menu->hide();
        menu->deleteLater();
    }
}

}  // namespace vantrelle
