/*
 * Builds the ribbon's filter entry. It sizes the entry from its font, creates its clear button as
 * a widget of the parent, and keeps the colors, italics and placeholder in step with the text.
 * Every text change reapplies the colors and, unless the text was set quietly, hands the text to
 * the callback. While the entry has focus it watches presses across the whole application through
 * an event filter, installed on focus in and removed on focus out, so that a press elsewhere takes
 * the focus away.
 */
#include "ui/ribbon/filter_field.h"

#include <QApplication>
#include <QFontMetrics>

#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// The entry's width, counted in average characters of its font.
constexpr int FILTER_FIELD_CHARACTERS = 30;

}  // namespace

FilterField::FilterField(QWidget* parent) : QLineEdit(parent) {
    setFont(interface_font(9));
    setFrame(false);
    // Tab switches the board from here; the field is never a focus stop on the way.
    setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics metrics(font());
    // With an average character width of 7 pixels this gives 7 * 30 + 8 = 218 pixels; the extra 8
    // pixels are added to both the text width and the font height.
    setFixedWidth(metrics.averageCharWidth() * FILTER_FIELD_CHARACTERS + 8);
    setFixedHeight(metrics.height() + 8);

    // The button's parent is the field's parent, not the field itself, so the ribbon can lay it
    // out beside the field as a separate control.
    clear_button_ = new QPushButton(QStringLiteral("x"), parent);
    clear_button_->setFont(interface_font(9, true));
    clear_button_->setFlat(true);
    clear_button_->setCursor(Qt::PointingHandCursor);
    clear_button_->setFocusPolicy(Qt::NoFocus);
    connect(clear_button_, &QPushButton::clicked, this, [this] { clear_filter(); });
    // textChanged also fires for setText, so quiet_ keeps quiet updates from reaching the callback
    // while the colors still follow the text.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& value) {
        apply_colors();
        if (!quiet_ && on_filter_changed_) {
            on_filter_changed_(value);
        }
    });
    apply_colors();
}

void FilterField::set_placeholder_word(const QString& word) {
    placeholder_word_ = word;
    if (!hasFocus()) {
        show_filter_placeholder_if_empty();
    }
}

// quiet_ only needs to cover setText, because textChanged is emitted during that call.
void FilterField::set_filter_text_quietly(const QString& value) {
    quiet_ = true;
    setText(value);
    quiet_ = false;
    apply_colors();
    // A focused entry keeps its plain font; the placeholder comes back on focus out instead.
    if (!hasFocus()) {
        show_filter_placeholder_if_empty();
    }
}

// quiet_ is false here, so the callback sees the empty text as an edit. The clear button takes no
// focus, so the placeholder is shown even while the entry still has focus.
void FilterField::clear_filter() {
    setText(QString());
    show_filter_placeholder_if_empty();
}

// Blank includes whitespace only, the same test is_filter_active uses. The italic set here is
// turned off again by apply_colors once text is typed.
void FilterField::show_filter_placeholder_if_empty() {
    if (text().trimmed().isEmpty()) {
        setPlaceholderText(placeholder_word_);
        QFont italic = font();
        italic.setItalic(true);
        setFont(italic);
    }
}

void FilterField::hide_filter_placeholder() {
    setPlaceholderText(QString());
    QFont plain = font();
    plain.setItalic(false);
    setFont(plain);
}

void FilterField::focusInEvent(QFocusEvent* event) {
    hide_filter_placeholder();
    // The flag keeps a second focus-in from installing the application-wide filter twice.
    if (!watching_presses_) {
        watching_presses_ = true;
        qApp->installEventFilter(this);
    }
    QLineEdit::focusInEvent(event);
}

void FilterField::focusOutEvent(QFocusEvent* event) {
    if (watching_presses_) {
        watching_presses_ = false;
        qApp->removeEventFilter(this);
    }
    // The base handler runs first, so the entry has lost focus before the placeholder check.
    QLineEdit::focusOutEvent(event);
    show_filter_placeholder_if_empty();
}

bool FilterField::eventFilter(QObject* watched, QEvent* event) {
    // The window system's window sees the press before the widget under the pointer does; only
    // the widget tells whether the press is outside.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && hasFocus()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Presses on the entry or on its own children leave the focus where it is.
        if (widget != this && !isAncestorOf(widget)) {
            QWidget* main_window = window();
            clearFocus();
            // The focus moves to the window only when that window is active; otherwise the entry
            // just loses focus.
            if (main_window != nullptr && main_window->isActiveWindow()) {
                main_window->setFocus(Qt::MouseFocusReason);
            }
        }
    }
    // The press is never consumed, so it still reaches the widget it was aimed at.
    return QLineEdit::eventFilter(watched, event);
}

void FilterField::update_clear_filter_button() {
    apply_colors();
}

// The style sheet is rebuilt on every call, with the background chosen by whether the filter is
// active.
void FilterField::apply_colors() {
    const bool active = is_filter_active();
    // Typed text is never italic; only the placeholder is.
    if (!text().isEmpty() && font().italic()) {
        QFont plain = font();
        plain.setItalic(false);
        setFont(plain);
    }
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; "
                                 "padding: 0 3px; }")
                      .arg(to_qstring(active ? OPTION_FILTER_ACTIVE_BG : OPTION_FIELD_BG),
                           to_qstring(OPTION_LABEL_COLOR)));
    QPalette colors = palette();
    // The placeholder's grey comes from the palette, since the style sheet sets only the typed
    // text's color.
    colors.setColor(QPalette::PlaceholderText, qcolor(FILTER_PLACEHOLDER_COLOR));
    setPalette(colors);
    // The clear button is enabled, and gets a hover color, only while the filter is non-blank.
    clear_button_->setEnabled(active);
    clear_button_->setStyleSheet(
        active ? QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                "padding: 3px 6px; } QPushButton:hover { color: %2; }")
                     .arg(to_qstring(FILTER_CLEAR_ENABLED), to_qstring(FILTER_CLEAR_ACTIVE))
               : QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                "padding: 3px 6px; }")
                     .arg(to_qstring(OPTION_DISABLED_LABEL)));
}

}  // namespace vantrelle
