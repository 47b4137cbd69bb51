#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <string>

namespace vantrelle {

class Ribbon;
class RibbonButton;

// The 38 × 36 icon area of a ribbon button: the icon file when there is one, else the vector
// drawing, else nothing.
class RibbonIconCanvas : public QWidget {
public:
    RibbonIconCanvas(Ribbon& ribbon, RibbonButton& button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ribbon& ribbon_;
    RibbonButton& button_;
};

// One ribbon button: a fixed-size frame holding an icon and a label. Its parts let the pointer
// through, so press, release, enter and leave anywhere on it reach the frame; the ribbon decides
// what they mean.
class RibbonButton : public QFrame {
public:
    RibbonButton(Ribbon& ribbon, QWidget* parent, std::string label_key, QString icon_name,
                 std::function<void()> command, int width, bool toggle);

    std::function<void()> command;
    const std::string label_key;
    QString icon_name;
    const int button_width;
    const bool is_toggle;
    bool is_disabled = false;
    bool is_pressed = false;
    bool is_hovered = false;
    // The color the button rests in: the bar color, the filter-active color or the disabled color.
    QColor current_button_bg;

    RibbonIconCanvas* icon_canvas() const { return icon_canvas_; }
    QLabel* label() const { return label_; }
    // The color the frame shows right now.
    QColor shown_color() const;
    void show_color(const QColor& color);
    void set_label_color(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Ribbon& ribbon_;
    RibbonIconCanvas* icon_canvas_;
    QLabel* label_;
};

}  // namespace vantrelle
