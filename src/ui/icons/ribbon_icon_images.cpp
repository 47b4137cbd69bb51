/*
 * Decodes each ribbon icon PNG once per name and disabled flag: it converts to ARGB32, applies the
 * disabled look, then scales to the ribbon icon size. Every result, including null images for
 * missing or unreadable files, stays cached for the object's life.
 */
#include "ui/icons/ribbon_icon_images.h"

#include <QDir>
#include <QImageReader>

#include "ui/icons/ribbon_icon_painter.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

RibbonIconImages::RibbonIconImages(QString ribbon_icons_dir)
    : directory_(std::move(ribbon_icons_dir)) {}

const QImage& RibbonIconImages::image(const QString& icon_name, bool disabled) {
    // Returning a reference into the map is sound because std::map nodes do not move when later
    // icons are inserted.
    const auto key = std::make_pair(icon_name, disabled);
    if (const auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    QImage result;
    if (!icon_name.isEmpty() && !directory_.isEmpty()) {
        QImageReader reader(QDir(directory_).filePath(icon_name + QStringLiteral(".png")));
        QImage decoded = reader.read();
        if (!decoded.isNull()) {
            result = decoded.convertToFormat(QImage::Format_ARGB32);
            if (disabled) {
                result = make_disabled_icon_image(result);
            }
            // Scaling comes after the disabled filter and ignores aspect ratio, so every non-null
            // result is exactly the ribbon icon size.
            if (result.width() != RIBBON_ICON_WIDTH || result.height() != RIBBON_ICON_HEIGHT) {
                result = result.scaled(RIBBON_ICON_WIDTH, RIBBON_ICON_HEIGHT, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
            }
        }
    }
    // Misses are cached too: a missing file is not looked for again at every repaint.
    return cache_.emplace(key, std::move(result)).first->second;
}

}  // namespace vantrelle
