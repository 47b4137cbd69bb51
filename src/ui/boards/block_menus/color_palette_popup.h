#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/boards/block_menus/popup_frame.h"

class QPushButton;

// The 48 block colors in 6 columns, with an optional action button on top (the team-derived
// color) and Cancel below. A swatch or the action calls its command and closes the pop-up;
// Escape or Cancel close it. Used by the block menu, the ribbon's Default Color button, the
// team setup and (with the key date colors) the key dates dialog.
namespace vantrelle {

class ColorPalettePopup : public PopupFrame {
public:
    struct Options {
        QString action_label;  // none: no action button
        bool action_is_current = false;
        std::optional<std::string> current_color;  // marked with a white check, any letter case
        QString cancel_label;
        // The swatches; empty: the 48 block colors.
        std::vector<std::string_view> colors;
    };

    ColorPalettePopup(QWidget* parent, const Options& options,
                      std::function<void(const std::string& color)> on_color,
                      std::function<void()> on_action = {});

    static constexpr int COLUMNS = 6;

    QPushButton* swatch(std::size_t index) const { return swatches_.at(index); }
    std::size_t swatch_count() const { return swatches_.size(); }
    QPushButton* action_button() const { return action_; }
    QPushButton* cancel_button() const { return cancel_; }

private:
    std::vector<QPushButton*> swatches_;
    QPushButton* action_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace vantrelle
