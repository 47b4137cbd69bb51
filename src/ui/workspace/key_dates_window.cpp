/*
 * Edits the project's key dates in a working copy taken from the host's state, one grid row per
 * key date with a text entry, a date button, a color button and, for rows that are not followed, a
 * delete mark. Every change other than typing first copies the entry texts into the copy with
 * store_texts, then hands the whole list to the host's apply setter and rebuilds or repaints the
 * rows; a refused apply reloads the project's list. Callbacks capture row indexes, so the rows are
 * rebuilt after every insertion or deletion to keep those indexes matching the copy. The date
 * chooser and the color popup call back through a QPointer, so a reply that arrives after the
 * dialog was deleted does nothing.
 */
#include "ui/workspace/key_dates_window.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/model/constants.h"
#include "core/model/json_read.h"
#include "ui/boards/block_menus/color_palette_popup.h"
#include "ui/dialogs/date_choice_window.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Vertical space between rows; it is also counted once per shown row and once more at the end when
// the rows area is sized.
constexpr int ROW_GAP = 3;

}  // namespace

// The copy is taken before rebuild_rows reads it, and build_footer must run before add_button() is
// connected, since the button is null until then; 12 and 10 are the body's horizontal and vertical
// padding.
KeyDatesWindow::KeyDatesWindow(QWidget* parent, Host host)
    : SetupDialog(parent, host.dialog.translate("key_dates"), 12, 10), host_(std::move(host)) {
    key_dates_ = host_.state().key_dates;
    body_layout()->addWidget(rows_area());
    build_footer(host_.dialog.translate("add"), host_.dialog.translate("ok"));
    connect(add_button(), &QPushButton::clicked, this, [this] { add_key_date(); });
    rebuild_rows();
}

// The color string goes into the style sheet unchanged and also becomes the tooltip; set_color
// repaints through this alone so that no rows need rebuilding.
void KeyDatesWindow::paint_color_button(QPushButton* button, const std::string& color) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #1a1a1a; }")
            .arg(QString::fromStdString(color)));
    button->setToolTip(QString::fromStdString(color));
}

void KeyDatesWindow::rebuild_rows() {
    // The old entries are destroyed with the old rows widget; blocking them keeps a focus loss
    // during that teardown from sending editingFinished into store_texts.
    for (QLineEdit* entry : entries_) {
        entry->blockSignals(true);
    }
    // This deletes the previous rows widget, so every pointer still in the vectors is dangling
    // until they are cleared just below.
    QWidget* widget = reset_rows_widget(rows_area());
    auto* grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(ROW_GAP);
    entries_.clear();
    date_buttons_.clear();
    color_buttons_.clear();
    marks_.clear();
    empty_label_ = nullptr;
    // An empty list gets only a centred label in a 40 px high area; the row vectors stay empty, so
    // text_entry(0) and the other at() accessors throw std::out_of_range.
    if (key_dates_.empty()) {
        empty_label_ = make_setup_label(widget, host_.dialog.translate("no_key_dates"),
                                        SETUP_MUTED_COLOR, 9, false);
        grid->addWidget(empty_label_, 0, 0, Qt::AlignCenter);
        rows_area()->setFixedSize(ROWS_WIDTH, 40);
        return;
    }
    // Stretching the empty columns 0 and 5 keeps the row controls in columns 1 to 4 centred.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(5, 1);
    // Without a locks function nothing counts as followed or linked.
    const WorkspaceLocks locks = host_.locks ? host_.locks() : WorkspaceLocks{};
    const QFontMetrics metrics(interface_font(9));
    int row_height = 0;
    for (std::size_t i = 0; i < key_dates_.size(); ++i) {
        const KeyDate& key_date = key_dates_[i];
        const int index = static_cast<int>(i);
        // A followed row gets a disabled entry, date and color and no delete mark; a linked row
        // keeps a grey mark that still reacts, and delete_key_date refuses it.
        const bool followed = locks.followed.has_key_date(key_date);
        const bool linked = locks.linked.has_key_date(key_date);
        QLineEdit* entry =
            make_setup_entry(widget, QString::fromStdString(key_date.text), 9, followed);
        // The width comes from the font: an average character width of 6 px gives 6 * 24 + 8 = 152
        // px.
        entry->setFixedWidth(metrics.averageCharWidth() * 24 + 8);
        connect(entry, &QLineEdit::editingFinished, this, [this] { store_texts(); });
        auto* date = make_setup_button(widget, QString::fromStdString(iso_date(key_date.date)), 8, 3);
        date->setEnabled(!followed);
        if (followed) {
            date->setStyleSheet(date->styleSheet() +
                                QStringLiteral("QPushButton:disabled { color: %1; }")
                                    .arg(to_qstring(SETUP_FOLLOWED_COLOR)));
        }
        connect(date, &QPushButton::clicked, this, [this, index] { open_date_chooser(index); });
        auto* color = new QPushButton(widget);
        // With the same 6 px characters the color button is 6 * 4 + 8 = 32 px wide.
        color->setFixedWidth(metrics.averageCharWidth() * 4 + 8);
        color->setAutoDefault(false);
        color->setCursor(Qt::PointingHandCursor);
        color->setEnabled(!followed);
        paint_color_button(color, key_date.color);
        connect(color, &QPushButton::clicked, this,
                [this, index] { open_color_popup(index, QCursor::pos()); });
        grid->addWidget(entry, index, 1);
        grid->addWidget(date, index, 2);
        grid->addWidget(color, index, 3);
        // A followed row leaves nullptr here, so marks_ still has one slot per row and
        // delete_mark(row) may return null.
        QPushButton* mark = nullptr;
        if (!followed) {
            mark = make_delete_mark(widget, linked, 10);
            connect(mark, &QPushButton::clicked, this, [this, index] { delete_key_date(index); });
            grid->addWidget(mark, index, 4);
        }
        entries_.push_back(entry);
        date_buttons_.push_back(date);
        color_buttons_.push_back(color);
        marks_.push_back(mark);
        row_height = std::max(row_height, date->sizeHint().height());
    }
    // Example: 20 key dates with a row height of 24 size for 12 rows, 12 * 27 + 3 = 327 px, and
    // the rest scroll; a row height of 30 would give 399, which is capped at MAX_ROWS_HEIGHT
    // (360).
    const int shown = std::min(static_cast<int>(key_dates_.size()), VISIBLE_ROWS);
    rows_area()->setFixedSize(ROWS_WIDTH,
                              std::min(MAX_ROWS_HEIGHT, shown * (row_height + ROW_GAP) + ROW_GAP));
}

void KeyDatesWindow::store_texts() {
    // Texts are copied by index, bounded by both sizes; nothing is applied here, so typed text
    // only reaches the project with the next apply.
    for (std::size_t i = 0; i < entries_.size() && i < key_dates_.size(); ++i) {
        key_dates_[i].text = entries_[i]->text().toStdString();
    }
}

void KeyDatesWindow::apply() {
    store_texts();
    // Without a host setter the copy is kept and never handed over.
    if (host_.apply && !host_.apply(key_dates_)) {
        // Refused (a linked key date): the dialog shows what the project holds again.
        key_dates_ = host_.state().key_dates;
        rebuild_rows();
    }
}

void KeyDatesWindow::add_key_date() {
    // Texts are saved first because the rebuild below discards the entries. The scroll is deferred
    // with a zero timer so that the scroll bar's maximum already includes the new row once the
    // layout has run.
    store_texts();
    key_dates_.push_back(KeyDate{"", host_.today, std::string(KEY_DATE_COLOR)});
    apply();
    rebuild_rows();
    if (!entries_.empty()) {
        entries_.back()->setFocus();
    }
    QTimer::singleShot(0, this, [this] {
        rows_area()->verticalScrollBar()->setValue(rows_area()->verticalScrollBar()->maximum());
    });
}

void KeyDatesWindow::delete_key_date(int row) {
    // The row is checked before anything is stored, so an out-of-range index changes nothing.
    if (row < 0 || row >= static_cast<int>(key_dates_.size())) {
        return;
    }
    store_texts();
    const WorkspaceLocks locks = host_.locks ? host_.locks() : WorkspaceLocks{};
    const KeyDate& key_date = key_dates_[static_cast<std::size_t>(row)];
    // A followed row is refused silently; a linked one is refused with the locked warning.
    if (locks.followed.has_key_date(key_date)) {
        return;
    }
    if (locks.linked.has_key_date(key_date)) {
        host_.dialog.show_locked_warning(ITEM_KEY_DATE);
        return;
    }
    key_dates_.erase(key_dates_.begin() + row);
    apply();
    rebuild_rows();
}

void KeyDatesWindow::set_date(int row, const QDate& date) {
    // An invalid date is ignored, as is an out-of-range row.
    if (row < 0 || row >= static_cast<int>(key_dates_.size()) || !date.isValid()) {
        return;
    }
    store_texts();
    key_dates_[static_cast<std::size_t>(row)].date = date;
    apply();
    rebuild_rows();
    // After the rebuild, focus returns to the entry of the row whose date changed.
    if (row < static_cast<int>(entries_.size())) {
        entries_[static_cast<std::size_t>(row)]->setFocus();
    }
}

void KeyDatesWindow::set_color(int row, const QString& color) {
    if (row < 0 || row >= static_cast<int>(key_dates_.size())) {
        return;
    }
    store_texts();
    key_dates_[static_cast<std::size_t>(row)].color = color.toStdString();
    apply();
    // Only the color buttons change: the texts being typed stay as they are.
    for (std::size_t i = 0; i < color_buttons_.size() && i < key_dates_.size(); ++i) {
        paint_color_button(color_buttons_[i], key_dates_[i].color);
    }
}

void KeyDatesWindow::open_date_chooser(int row) {
    // Only one chooser at a time: chooser_ is a QPointer and becomes null once the chooser is
    // destroyed.
    if (chooser_) {
        chooser_->raise();
        return;
    }
    store_texts();
    const QDate shown = key_dates_.at(static_cast<std::size_t>(row)).date;
    QPointer<KeyDatesWindow> self(this);
    // translate is copied so that the chooser's lambda does not refer to host_ of a dialog that
    // may be gone.
    auto translate = host_.dialog.translate;
    chooser_ = new DateChoiceWindow(
        this, shown,
        [self, row](const QDate& date) {
            if (self) {
                self->set_date(row, date);
            }
        },
        [translate](std::string_view key) { return translate(key).toStdString(); });
    // Once the chooser is gone, this dialog is raised and activated on the next event-loop turn so
    // that it gets focus back.
    connect(chooser_, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
        });
    });
    chooser_->open();
}

void KeyDatesWindow::open_color_popup(int row, QPoint global) {
    ColorPalettePopup::Options options;
    // The popup offers the key date palette with the row's current color marked; the window's
    // floating-popup hook is optional, and the popup opens at the given global point, which is the
    // cursor position at the click.
    options.colors.assign(KEY_DATE_COLORS.begin(), KEY_DATE_COLORS.end());
    options.current_color = key_dates_.at(static_cast<std::size_t>(row)).color;
    options.cancel_label = host_.dialog.translate("cancel");
    QPointer<KeyDatesWindow> self(this);
    auto* popup = new ColorPalettePopup(this, options, [self, row](const std::string& color) {
        if (self) {
            self->set_color(row, QString::fromStdString(color));
        }
    });
    if (host_.dialog.show_floating_popup) {
        host_.dialog.show_floating_popup(popup);
    }
    popup->show_at(global);
}

void KeyDatesWindow::confirm() {
    // apply also stores the texts; close then deletes the dialog because SetupDialog sets
    // WA_DeleteOnClose, and Escape reaches this too.
    apply();
    close();
}

}  // namespace vantrelle
