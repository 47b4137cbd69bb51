#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <utility>

// The ribbon icon files (assets/icons/ribbon/<name>.png), decoded once per name and look.
namespace vantrelle {

class RibbonIconImages {
public:
    explicit RibbonIconImages(QString ribbon_icons_dir);

    // The icon at 38 × 36 pixels, grey and faded when disabled; a null image when there is no
    // file or it cannot be decoded.
    const QImage& image(const QString& icon_name, bool disabled);

    const QString& directory() const { return directory_; }

private:
    QString directory_;
    std::map<std::pair<QString, bool>, QImage> cache_;
};

}  // namespace vantrelle
