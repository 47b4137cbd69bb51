#pragma once

#include <QDialog>
#include <QPushButton>
#include <QPointer>
#include <QString>

#include <functional>
#include <string_view>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// What the team setup, devs list, key dates and reminders dialogs share: a borderless window
// with a 1 px frame around a dark body, a title, a scrolling rows area, the Add and OK footer,
// and the pieces of a row (entries, column headers, the delete mark). Each dialog works on its
// own copy and hands the result to its setter.
namespace vantrelle {

inline constexpr std::string_view SETUP_FRAME_COLOR = "#6a6a6a";
inline constexpr std::string_view SETUP_BODY_COLOR = "#303030";
inline constexpr std::string_view SETUP_TITLE_COLOR = "#f0f0f0";
inline constexpr std::string_view SETUP_HEADER_COLOR = "#d0d0d0";
inline constexpr std::string_view SETUP_ENTRY_BG = "#3a3a3a";
inline constexpr std::string_view SETUP_TEXT_COLOR = "#f0f0f0";
inline constexpr std::string_view SETUP_MUTED_COLOR = "#a8a8a8";
// Items of the followed workspace file: texts in orange, every control disabled.
inline constexpr std::string_view SETUP_FOLLOWED_COLOR = "#e6b85c";
inline constexpr std::string_view DELETE_MARK_COLOR = "#8f2f2f";
inline constexpr std::string_view DELETE_MARK_PRESSED = "#c44242";
// Items locked by a linked file: the mark is grey and its deletion is refused with a warning.
inline constexpr std::string_view DELETE_MARK_LOCKED = "#777777";
inline constexpr std::string_view DELETE_MARK_LOCKED_PRESSED = "#929292";

class SetupDialog : public QDialog {
public:
    // padding: the body's inner margin (x, y).
    SetupDialog(QWidget* parent, const QString& title, int pad_x = 14, int pad_y = 14);

    QLabel* title_label() const { return title_; }
    QPushButton* add_button() const { return add_; }
    QPushButton* ok_button() const { return ok_; }
    QScrollArea* rows_area() const { return rows_area_; }
    // The body's layout, for content above the rows (selectors) and the rows area below.
    QVBoxLayout* body_layout() const { return body_layout_; }

    // Places the dialog below anchor when there is one (the ribbon places it), else centred
    // horizontally at top_share of the free screen height (or centred vertically when negative).
    void place_without_anchor(double top_share);

    // Builds the footer (Add, OK) at the bottom of the body. Called once by the dialog.
    void build_footer(const QString& add_text, const QString& ok_text);

    // OK and Escape: what the dialog does when it is confirmed.
    virtual void confirm() = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* ok_ = nullptr;
    QScrollArea* rows_area_ = nullptr;
    QVBoxLayout* body_layout_ = nullptr;
};

// A round swatch in a cell (the team setup's color column).
class ColorDotButton : public QPushButton {
public:
    ColorDotButton(QWidget* parent, const QString& color, QSize cell, int diameter);
    void set_color(const QString& color);
    const QString& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString color_;
    int diameter_;
};

// What every dialog asks of the window.
struct SetupDialogHost {
    std::function<QString(std::string_view key)> translate;
    // The warning box of a refused change of an item a linked file locks (item: "item_team"...).
    std::function<void(const std::string& item)> show_locked_warning;
    // An error box (title, text).
    std::function<void(const QString& title, const QString& text)> show_error;
    // Shows a pop-up of the dialog (a color palette) as the window's one floating pop-up.
    std::function<void(QWidget* popup)> show_floating_popup;
};

// Pieces of the rows.
QLabel* make_setup_label(QWidget* parent, const QString& text, std::string_view color,
                         int point_size, bool bold);
QLabel* make_column_header(QWidget* parent, const QString& text);
QLineEdit* make_setup_entry(QWidget* parent, const QString& text, int point_size, bool followed);
QPushButton* make_setup_button(QWidget* parent, const QString& text, int pad_x, int pad_y);
// The "x" that deletes a row: red, or grey for an item a linked file locks.
QPushButton* make_delete_mark(QWidget* parent, bool locked, int point_size = 9);

// A rows widget that the rows area scrolls; replaces the area's widget.
QWidget* reset_rows_widget(QScrollArea* area);

}  // namespace vantrelle
