/*
 * Builds the color pop-up's content inside the PopupFrame panel: an optional action button on top,
 * a grid of swatch buttons filled row by row, and a Cancel button below. Each button closes the
 * pop-up before it calls its command. The swatch and button pointers are kept so callers can reach
 * them through the header's accessors.
 */
#include "ui/boards/block_menus/color_palette_popup.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/constants.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

ColorPalettePopup::ColorPalettePopup(QWidget* parent, const Options& options,
                                     std::function<void(const std::string& color)> on_color,
                                     std::function<void()> on_action)
    : PopupFrame(parent, "#6a6a6a", 8) {
    QVBoxLayout* layout = panel_layout();
    // The action button is made only when a label is given; otherwise action_ stays null and
    // on_action is never called.
    if (!options.action_label.isEmpty()) {
        const QString label = options.action_is_current
                                  ? QStringLiteral("✓ ") + options.action_label
                                  : options.action_label;
        action_ = make_popup_button(panel(), label, "#f0f0f0", "#4a4a4a", 10, 5, false);
        layout->addWidget(action_);
        // on_action is captured by value, so the lambda keeps its own copy after the constructor
        // returns.
        connect(action_, &QPushButton::clicked, this, [this, on_action] {
            // The pop-up goes first: the action may redraw the whole window.
            close();
            if (on_action) {
                on_action();
            }
        });
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    const QFont mark_font = interface_font(12, true);
    const QFontMetrics metrics(interface_font(9));
    // Each swatch is sized from the 9-point interface font: four average characters plus 8 px
    // wide, two line spacings plus 4 px high, so the grid grows with the font.
    const QSize size(metrics.averageCharWidth() * 4 + 8, metrics.lineSpacing() * 2 + 4);
    // The current color is lowered here and each swatch color is lowered before the comparison, so
    // letter case never decides which swatch gets the check mark.
    const QString current = options.current_color
                                ? QString::fromStdString(*options.current_color).toLower()
                                : QString();
    // When the caller gives no colors, the whole BLOCK_COLOR_PALETTE is used, in its own order.
    const std::vector<std::string_view> colors =
        !options.colors.empty()
            ? options.colors
            : std::vector<std::string_view>(BLOCK_COLOR_PALETTE.begin(), BLOCK_COLOR_PALETTE.end());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QString color = to_qstring(colors[i]);
        auto* swatch = new QPushButton(panel());
        swatch->setFixedSize(size);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setFont(mark_font);
        swatch->setAutoDefault(false);
        swatch->setToolTip(color);
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: #ffffff; border: 1px solid "
                           "#1a1a1a; }")
                .arg(color));
        if (color.toLower() == current) {
            swatch->setText(QStringLiteral("✓"));
        }
        // Swatch i goes to row i / COLUMNS and column i % COLUMNS; with 6 columns, swatch 13 lands
        // in row 2, column 1.
        grid->addWidget(swatch, static_cast<int>(i) / COLUMNS, static_cast<int>(i) % COLUMNS);
        swatches_.push_back(swatch);
        // The color is captured as listed, not lowered, so on_color receives it in the letter case
        // the list gave.
        connect(swatch, &QPushButton::clicked, this, [this, on_color, color] {
            close();
            if (on_color) {
                on_color(color.toStdString());
            }
        });
    }
    layout->addLayout(grid);
    // Cancel is always added, whatever options say.
    cancel_ = make_popup_button(panel(), options.cancel_label, "#f0f0f0", "#4a4a4a", 10, 5, false);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace vantrelle
