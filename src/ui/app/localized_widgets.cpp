/*
 * Keeps registered widgets with their translation keys and font roles, and on each refresh walks
 * them in registration order. Each live widget gets its text from the localizer, a font by role,
 * and then its callback. Entries hold QPointers and are never removed, so destroyed widgets are
 * simply skipped.
 */
#include "ui/app/localized_widgets.h"

#include <QAbstractButton>
#include <QLabel>

#include "core/localization/localization_manager.h"
#include "ui/language/language_fonts.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

namespace {

// Section titles stay at 8 points in every language: their Thai is no wider than a label.
constexpr int SECTION_TITLE_POINT_SIZE = 8;

}  // namespace

// Widgets that are neither a QLabel nor a QAbstractButton keep their text.
void set_widget_text(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

void LocalizedWidgetRegistry::register_localized_widget(QWidget* widget, std::string key,
                                                        LocalizedFontRole role,
                                                        std::function<void()> after) {
    entries_.push_back({widget, std::move(key), role, std::move(after)});
}

void LocalizedWidgetRegistry::refresh_localized_widgets(const LocalizationManager& localizer) {
    const std::string& code = localizer.current_language();
    for (const Entry& entry : entries_) {
        if (entry.widget.isNull()) {
            continue;
        }
        set_widget_text(entry.widget, to_qstring(localizer.translate(entry.key)));
        if (entry.role == LocalizedFontRole::SmallUi) {
            // SmallUi uses the language's own ribbon size; None leaves the font untouched.
            entry.widget->setFont(ribbon_label_font(code, ribbon_label_font_size(code), true));
        } else if (entry.role == LocalizedFontRole::SectionUi) {
            entry.widget->setFont(ribbon_label_font(code, SECTION_TITLE_POINT_SIZE, false));
        }
        // The callback runs after the text and font are set, so it can measure the new label.
        if (entry.after) {
            entry.after();
        }
    }
}

}  // namespace vantrelle
