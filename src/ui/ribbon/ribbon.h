#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/icons/ribbon_icon_images.h"
#include "ui/ribbon/ribbon_button.h"
#include "ui/ribbon/ribbon_style.h"

class QPainter;

namespace vantrelle {

class FilterField;
class FloatingPopups;
class LocalizationManager;
class LocalizedWidgetRegistry;

// What the ribbon needs from the window around it.
struct RibbonContext {
    const LocalizationManager* localizer = nullptr;  // the window's; its language may change
    LocalizedWidgetRegistry* localized_widgets = nullptr;
    FloatingPopups* floating_popups = nullptr;
    QString ribbon_icons_dir;                 // assets/icons/ribbon beside the program
    std::function<QColor()> team_icon_color;  // fill of the default-team circle
    std::function<void()> restore_focus;      // after a ribbon pop-up closed, at idle
    std::function<void()> on_tab;             // Tab on a ribbon control switches the board
    // Draws the current language's flag on the language button's icon canvas.
    std::function<void(QPainter&)> draw_language_flag;
};

// The options bar across the top of the window: sections of buttons, check boxes, drop-downs and
// the filter field on a content strip that scrolls sideways with two arrow buttons when the
// window is narrower than the strip, and is centred when it is wider. The bar owns the look and
// the pointer behaviour of its buttons; what a button does is the command it was given.
class Ribbon : public QFrame {
public:
    Ribbon(RibbonContext context, QWidget* parent = nullptr);
    ~Ribbon() override;

    // Building. A section is a titled group; its controls go into the row returned here.
    QWidget* create_option_section(const std::string& title_key);
    void create_option_separator();
    RibbonButton* create_ribbon_button(QWidget* section, std::string label_key, QString icon_name,
                                       std::function<void()> command,
                                       int width = RIBBON_BUTTON_DEFAULT_WIDTH, bool toggle = false,
                                       bool localized = true);
    // A frame of stacked check box rows (label, then box); width 0 takes what the rows need.
    // space_before < 0 puts the button gap before it.
    QWidget* create_check_box_rows(QWidget* section, int width, int space_before = -1);
    QCheckBox* create_view_toggle_checkbox(QWidget* rows, const std::string& label_key,
                                           bool checked, std::function<void(bool)> on_toggle,
                                           bool small_ui = false);
    // A drop-down so many characters wide; its entries are set by the caller.
    QComboBox* create_dropdown(QWidget* section, int characters);
    FilterField* create_filter_field(QWidget* section);
    // Adds any other control to a section's row, with the button gap before it.
    void add_section_control(QWidget* section, QWidget* control, int space_before = -1);

    // Behaviour of the buttons.
    void fit_ribbon_button_label(RibbonButton* button);
    void press_option_icon_button(RibbonButton* button);
    void release_option_icon_button(RibbonButton* button, bool pointer_inside);
    void on_ribbon_button_enter(RibbonButton* button);
    void on_ribbon_button_leave(RibbonButton* button);
    void set_ribbon_button_disabled(RibbonButton* button, bool disabled);
    void set_ribbon_button_visual(RibbonButton* button, const QColor& color);
    // Changes the color a button rests in (the filter-active color and back) and shows it.
    void set_ribbon_button_resting_color(RibbonButton* button, const QColor& color);
    void draw_option_icon(QPainter& painter, RibbonButton& button);
    // Redraws the icons, for example after the default teams changed.
    void refresh_icons();

    // Pop-ups opened from a button: registering keeps the button pressed for the pop-up's life.
    void register_ribbon_popup(QWidget* popup, RibbonButton* button);
    void close_active_ribbon_popup();
    QWidget* active_ribbon_popup() const { return active_popup_.data(); }
    RibbonButton* active_ribbon_popup_button() const { return active_popup_button_.data(); }
    // Places a pop-up centred under anchor, just below the bar, inside the work area.
    void position_popup_below_ribbon(QWidget* popup, QWidget* anchor);

    // Colors of the bar by board family.
    void apply_options_bar_theme(bool people_family);
    QColor bar_color() const { return bar_color_; }

    // Sideways scrolling.
    void scroll_ribbon_by(int pixels);
    void update_ribbon_scroll_controls();
    int scroll_offset() const { return scroll_offset_; }
    // Measures the content again and updates the scrolling (after labels changed).
    void remeasure_content();

    const std::vector<RibbonButton*>& buttons() const { return buttons_; }
    RibbonButton* button(std::string_view label_key) const;
    QWidget* canvas() const { return canvas_; }
    QWidget* content() const { return content_; }
    QPushButton* left_scroll_button() const { return left_scroll_; }
    QPushButton* right_scroll_button() const { return right_scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_resting_or_hover(RibbonButton* button);
    void drop_hover(RibbonButton* button);
    void finish_release(RibbonButton* button);
    void clear_ribbon_popup();
    void route_tab(QWidget* control);
    QString translate(const std::string& key) const;

    RibbonContext context_;
    RibbonIconImages icon_images_;
    QPushButton* left_scroll_ = nullptr;
    QPushButton* right_scroll_ = nullptr;
    QWidget* canvas_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* last_section_ = nullptr;
    std::vector<RibbonButton*> buttons_;
    QColor bar_color_;
    int scroll_offset_ = 0;
    bool measure_pending_ = false;
    QPointer<QWidget> active_popup_;
    QPointer<RibbonButton> active_popup_button_;
};

}  // namespace vantrelle
