#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <string_view>

class QPushButton;
class QVBoxLayout;

// What the block pop-ups (teams, color, link) share: a borderless window with a 1 px frame around
// a dark panel, Escape closes it, and it is kept inside the screen's work area.
namespace vantrelle {

// The position that puts a size-sized pop-up at wanted with all of it inside area; when it is
// larger than the area, its left and top edges win.
QPoint keep_inside_area(QPoint wanted, QSize size, const QRect& area);

class PopupFrame : public QFrame {
public:
    PopupFrame(QWidget* parent, std::string_view frame_color, int padding);

    // The panel inside the frame, where the content goes.
    QWidget* panel() const { return panel_; }
    QVBoxLayout* panel_layout() const { return panel_layout_; }

    // Shows the pop-up at global (its top-left corner), kept inside the work area.
    void show_at(QPoint global);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* panel_ = nullptr;
    QVBoxLayout* panel_layout_ = nullptr;
};

// A flat button of the pop-ups: background, text, active background and text, padding.
QPushButton* make_popup_button(QWidget* parent, const QString& text, std::string_view text_color,
                               std::string_view active_background, int pad_x, int pad_y, bool bold);

}  // namespace vantrelle
