// Renders the program's icon files: every ribbon icon (from the same drawings the program falls
// back to, plus the icons that exist only as files), the icons drawn on the boards, and the
// application icons of both editions in every size. The files are committed under assets/icons;
// run this again after a drawing changes:  vantrelle-icon-generator assets/icons

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <utility>

#include "app_icon.h"
#include "core/app/editions.h"
#include "file_icons.h"
#include "roadmap_icons.h"
#include "ui/icons/ribbon_icon_painter.h"
#include "ui/ribbon/ribbon_style.h"

using namespace vantrelle;

namespace {

// Writes the image as PNG and reports a failed write on stderr. The caller carries on, so one bad
// file does not stop the others.
bool save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen lets the tool run without a display. It is set only when the variable is empty, so
    // a platform chosen in the environment still wins, and it must be set before QGuiApplication
    // is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // Checked only after the application is built: QGuiApplication takes argc by reference and
    // removes the Qt options it recognises, so just the folder argument should be left.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrelle-icon-generator <assets/icons folder>\n");
        return 2;
    }
    const QDir icons(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists, and it creates the icons folder on the
    // way.
    if (!QDir().mkpath(icons.filePath(QStringLiteral("ribbon")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(icons.filePath("ribbon")));
        return 1;
    }
    // Each save result is ANDed in, so every file is still attempted after a failure and the exit
    // code shows whether any write failed.
    bool ok = true;
    for (const QString& name : option_icon_drawing_names()) {
        // The flag and the team circle depend on the project and are always drawn live.
        if (name == u"language" || name == u"team_tag_icon") {
            continue;
        }
        ok &= save(render_option_icon(name, QColor(), false),
                   icons.filePath(QStringLiteral("ribbon/") + name + QStringLiteral(".png")));
    }
    for (const QString& name : icon_generator::file_only_icon_names()) {
        // The image is painted in the premultiplied format and converted to plain ARGB32 only for
        // saving. The painter lives in its own block so it is finished with the image before the
        // conversion.
        QImage image(RIBBON_ICON_WIDTH, RIBBON_ICON_HEIGHT, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            icon_generator::draw_file_only_icon(painter, name);
        }
        ok &= save(image.convertToFormat(QImage::Format_ARGB32),
                   icons.filePath(QStringLiteral("ribbon/") + name + QStringLiteral(".png")));
    }
    if (!QDir().mkpath(icons.filePath(QStringLiteral("roadmap")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(icons.filePath("roadmap")));
        return 1;
    }
    // Roadmap icon names already carry their .png extension.
    for (const auto& [name, image] : icon_generator::render_roadmap_icons()) {
        ok &= save(image, icons.filePath(QStringLiteral("roadmap/") + name));
    }
    for (const bool editor : {true, false}) {
        const QString stem =
            editor ? QStringLiteral("vantrelle_editor") : QStringLiteral("vantrelle_reader");
        for (const int size : APP_ICON_SIZES) {
            ok &= save(icon_generator::render_app_icon(size, editor),
                       icons.filePath(stem + QStringLiteral("_%1.png").arg(size)));
        }
        // Each edition also gets an unsized copy, rendered at the first size listed in
        // APP_ICON_SIZES.
        ok &= save(icon_generator::render_app_icon(APP_ICON_SIZES.front(), editor),
                   icons.filePath(stem + QStringLiteral(".png")));
    }
    if (!QDir().mkpath(icons.filePath(QStringLiteral("mimetypes")))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(icons.filePath("mimetypes")));
        return 1;
    }
    const std::pair<icon_generator::FileTypeIcon, QString> file_types[] = {
        {icon_generator::FileTypeIcon::Project, QStringLiteral("application-x-vantrelle-project")},
        {icon_generator::FileTypeIcon::Workspace,
         QStringLiteral("application-x-vantrelle-workspace")},
    };
    // Each file type gets one image for each application icon size, named with a _size suffix like
    // the app icons.
    for (const auto& [type, name] : file_types) {
        for (const int size : APP_ICON_SIZES) {
            ok &= save(icon_generator::render_file_type_icon(size, type),
                       icons.filePath(QStringLiteral("mimetypes/") + name +
                                      QStringLiteral("_%1.png").arg(size)));
        }
    }
    // Returns 1 when any write failed; 2 stays reserved for a wrong argument count.
    return ok ? 0 : 1;
}
