#include "ui/app/localized_widgets.h"

#include <QAbstractButton>
#include <QLabel>

#include "core/localization/localization_manager.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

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
    const QString family = to_qstring(ribbon_label_font_family(code));
    for (const Entry& entry : entries_) {
        if (entry.widget.isNull()) {
            continue;
        }
        set_widget_text(entry.widget, to_qstring(localizer.translate(entry.key)));
        if (entry.role == LocalizedFontRole::SmallUi) {
            QFont font(family, ribbon_label_font_size(code));
            font.setBold(true);
            entry.widget->setFont(font);
        } else if (entry.role == LocalizedFontRole::SectionUi) {
            entry.widget->setFont(QFont(family, 8));
        }
        if (entry.after) {
            entry.after();
        }
    }
}

}  // namespace vantrelle
