#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vantrelle {

class LocalizationManager;

// How a registered widget's font follows the language.
enum class LocalizedFontRole {
    None,
    SmallUi,    // the language's ribbon font, bold, at the ribbon size
    SectionUi,  // the language's ribbon font at 8 points
};

// The texts that stay on screen and follow a language change: ribbon labels, section titles,
// the view check boxes and the auto-save label. Everything else is looked up when it is built.
class LocalizedWidgetRegistry {
public:
    // after runs once the text is set (a ribbon button fits its label again).
    void register_localized_widget(QWidget* widget, std::string key,
                                   LocalizedFontRole role = LocalizedFontRole::None,
                                   std::function<void()> after = {});

    // Sets every registered text from the localizer; widgets that no longer exist are skipped.
    void refresh_localized_widgets(const LocalizationManager& localizer);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        QPointer<QWidget> widget;
        std::string key;
        LocalizedFontRole role;
        std::function<void()> after;
    };
    std::vector<Entry> entries_;
};

// Sets the text of a label or button.
void set_widget_text(QWidget* widget, const QString& text);

}  // namespace vantrelle
