/*
 * Drives the ribbon's language button. It opens a LanguageMenu as the ribbon's registered pop-up
 * and closes it on a choice, on Escape, or shortly after it loses the focus. A chosen language is
 * applied inside the document's view change, followed by a repaint of the button. The menu is held
 * only through a QPointer, and each callback checks that it is still the ribbon's active pop-up
 * before closing it. Flag images come from the LanguageImages cache built over the flags
 * directory.
 */
#include "ui/language/language_controller.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include "core/localization/language_choices.h"
#include "core/localization/localization_manager.h"
#include "ui/app/vantrelle_app.h"
#include "ui/language/language_menu.h"
#include "ui/ribbon/ribbon.h"
#include "ui/ribbon/ribbon_button.h"

namespace vantrelle {

LanguageController::LanguageController(VantrelleApp& app, LocalizationManager& localizer,
                                       QString flags_dir)
    : app_(app), localizer_(localizer), images_(std::move(flags_dir)) {}

LanguageController::~LanguageController() {
    // The menu calls back into this controller: it goes first.
    delete menu_.data();
}

LanguageMenu* LanguageController::language_menu() const {
    return menu_.data();
}

void LanguageController::open_language_menu() {
    Ribbon* ribbon = app_.ribbon();
    if (ribbon == nullptr) {
        return;
    }
    RibbonButton* button = ribbon->button("language");
    LanguageMenu::Callbacks callbacks;
    // All callbacks capture this; for that reason the destructor deletes the menu before the
    // controller goes away.
    callbacks.on_choose = [this](const std::string& language) {
        select_language_from_popup(language);
    };
    // The close is checked later rather than at once, so a focus change inside the menu or a click
    // on the button can settle first. The timer's context is this controller, and the QPointer
    // captured here becomes null if that menu is destroyed in the meantime.
    callbacks.on_focus_lost = [this] {
        QTimer::singleShot(LANGUAGE_MENU_FOCUS_CLOSE_DELAY_MS, this,
                           [this, popup = QPointer<QWidget>(menu_.data())] {
                               destroy_language_popup_if_unfocused(popup);
                           });
    };
    callbacks.on_escape = [this] {
        if (Ribbon* bar = app_.ribbon();
            bar != nullptr && bar->active_ribbon_popup() == menu_.data()) {
            bar->close_active_ribbon_popup();
        }
    };
    // Built hidden, then placed, then shown.
    auto* menu = new LanguageMenu(app_.state().language, images_, std::move(callbacks), &app_);
    menu_ = menu;
    ribbon->register_ribbon_popup(menu, button);
    // The menu needs its final size before it can be centred below the button.
    menu->adjustSize();
    ribbon->position_popup_below_ribbon(menu, button);
    menu->show();
    menu->raise();
    menu->activateWindow();
    menu->setFocus(Qt::PopupFocusReason);
}

void LanguageController::select_language_from_popup(std::string_view language) {
    // The key is copied before closing, because the view may point into the menu, and closing it
    // can destroy the menu.
    const std::string key(language);
    if (Ribbon* ribbon = app_.ribbon()) {
        ribbon->close_active_ribbon_popup();
    }
    set_language(key);
}

void LanguageController::destroy_language_popup_if_unfocused(QWidget* popup) {
    Ribbon* ribbon = app_.ribbon();
    if (popup == nullptr || ribbon == nullptr || ribbon->active_ribbon_popup() != popup) {
        return;
    }
    const QWidget* focus = QApplication::focusWidget();
    // The menu still has the focus, or something inside it does, so it stays open.
    if (popup->isActiveWindow() || (focus != nullptr && popup->isAncestorOf(focus))) {
        return;
    }
    // The focus went to the language button itself: its release closes the menu (a second
    // click), and closing it here first would let that release open it again.
    RibbonButton* button = ribbon->active_ribbon_popup_button();
    if (button != nullptr && button->is_pressed && button->underMouse() &&
        (QApplication::mouseButtons() & Qt::LeftButton)) {
        return;
    }
    ribbon->close_active_ribbon_popup();
}

void LanguageController::set_language(std::string_view language) {
    // Keys that are not among the language choices change nothing, and the button is not redrawn
    // either.
    if (find_language_choice(language) == nullptr) {
        return;
    }
    const std::string key(language);
    // The callback's return value reports whether the project changed. The localizer always takes
    // state.language and the widgets are always re-texted, even when the language was already in
    // use.
    app_.document().apply_view_change([&](ProjectState& state) {
        const EditResult result = set_project_language(state, key);
        // Choosing the language in use re-applies its texts too; only a change is redrawn and
        // saved.
        localizer_.set_language(state.language);
        app_.refresh_localized_widgets();
        return result.changed();
    });
    update_language_button();
}

void LanguageController::update_language_button() {
    Ribbon* ribbon = app_.ribbon();
    RibbonButton* button = ribbon != nullptr ? ribbon->button("language") : nullptr;
    if (button != nullptr) {
        button->icon_canvas()->update();
    }
}

// The cache builds the flag image on first use; later calls reuse it.
void LanguageController::draw_language_flag_icon(QPainter& painter, std::string_view language) {
    painter.drawImage(QPoint(BUTTON_FLAG_X, BUTTON_FLAG_Y),
                      images_.get_language_flag_image(language));
}

}  // namespace vantrelle
