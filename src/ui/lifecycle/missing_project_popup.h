#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace vantrelle {

// The icon of the missing-project pop-up: a page with a folded corner; a click runs the
// new-project road.
class NewProjectIcon : public QWidget {
public:
    explicit NewProjectIcon(QWidget* parent);
    std::function<void()> on_click;

    static constexpr int SIZE = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Shown at start when the last project is missing or unreadable: the explanation and, in the
// Editor, the new-project icon. Modal over the main window, so the window is not worked on
// without a project by accident; closing it leaves the window without a project.
class MissingProjectPopup : public QDialog {
public:
    // create_new_project runs the new-project road and answers whether a project is open
    // afterwards; the pop-up then closes, otherwise (dialog cancelled) it stays.
    MissingProjectPopup(QWidget* main_window, const QString& title, const QString& text,
                        std::function<bool()> create_new_project);

    NewProjectIcon* new_project_icon() const { return icon_; }
    QLabel* text_label() const { return label_; }

    // Centred on the main window, never left of or above its top-left corner.
    void place_over_main_window();

    static constexpr int TEXT_WRAP_WIDTH = 360;
    static constexpr int PAD_X = 18;
    static constexpr int PAD_Y = 14;
    static constexpr int ICON_BOTTOM_GAP = 16;

private:
    void on_new_project_icon();

    QWidget* main_window_;
    QLabel* label_ = nullptr;
    NewProjectIcon* icon_ = nullptr;
    std::function<bool()> create_new_project_;
};

}  // namespace vantrelle
