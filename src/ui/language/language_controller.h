#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string_view>

#include "ui/language/language_flags.h"

class QPainter;

// The interface language of the window: the language menu under the ribbon's language button,
// the flag on that button, and switching the language (texts, fonts, holidays).
namespace vantrelle {

class LanguageMenu;
class LocalizationManager;
class VantrelleApp;

class LanguageController : public QObject {
public:
    // Where the flag on the language button sits on its 38 × 36 icon canvas.
    static constexpr int BUTTON_FLAG_X = 4;
    static constexpr int BUTTON_FLAG_Y = 7;

    // flags_dir: assets/icons/flags beside the program (painted flags where it has none).
    LanguageController(VantrelleApp& app, LocalizationManager& localizer, QString flags_dir);
    ~LanguageController() override;

    // The language button's command: the menu, placed under the ribbon centred on the button,
    // registered as the button's pop-up (the button stays pressed), shown with the focus.
    void open_language_menu();
    // A row of the menu was chosen: closes the menu, then switches.
    void select_language_from_popup(std::string_view language);
    // Closes the menu when it is still the open ribbon pop-up and neither it nor anything in
    // it has the focus. Run LANGUAGE_MENU_FOCUS_CLOSE_DELAY_MS after it lost the focus.
    void destroy_language_popup_if_unfocused(QWidget* popup);
    // Switches the interface language to a key of the menu (other keys are ignored): stores it
    // in the project, switches the localizer, re-texts the window and redraws the board, so that
    // the holidays follow. No undo step; saved only when the language changed, never in the
    // Reader.
    void set_language(std::string_view language);
    // Redraws the language button's icon (the flag of the current language).
    void update_language_button();
    // Draws the flag of a language on the button's icon canvas.
    void draw_language_flag_icon(QPainter& painter, std::string_view language);

    LanguageMenu* language_menu() const;
    LanguageImages& images() { return images_; }

private:
    VantrelleApp& app_;
    LocalizationManager& localizer_;
    LanguageImages images_;
    QPointer<LanguageMenu> menu_;
};

}  // namespace vantrelle
