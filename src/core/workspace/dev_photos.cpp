/*
 * Places imported developer photos and runs each import through one program-wide importer
 * callback. The folder is derived from the project path, every photo gets a fresh random name, and
 * import_dev_photo_file creates the folder, calls the importer and returns the written path. Until
 * set_dev_photo_importer installs a callable, every import returns nothing.
 */
#include "core/workspace/dev_photos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace vantrelle {

namespace {

DevPhotoImporter& installed_importer() {
    static DevPhotoImporter importer;
    return importer;
}

}  // namespace

QString dev_photo_folder(const QString& project_path) {
    const QFileInfo project(project_path);
    // completeBaseName keeps the text before the last dot, so "/p/plan.v2.json" gives
    // "/p/plan.v2_assets/dev_photos".
    return QDir(project.absolutePath())
        .filePath(project.completeBaseName() + QStringLiteral("_assets/") +
                  QString::fromUtf8(DEV_PHOTOS_FOLDER));
}

QString new_dev_photo_file_name() {
    return QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
}

void set_dev_photo_importer(DevPhotoImporter importer) {
    installed_importer() = std::move(importer);
}

bool has_dev_photo_importer() {
    return static_cast<bool>(installed_importer());
}

std::optional<std::string> import_dev_photo_file(const QString& source,
                                                 const QString& project_path) {
    const DevPhotoImporter& importer = installed_importer();
    if (!importer || project_path.isEmpty() || source.isEmpty()) {
        return std::nullopt;
    }
    const QString folder = dev_photo_folder(project_path);
    if (!QDir().mkpath(folder)) {
        return std::nullopt;
    }
    const QString target = QDir(folder).filePath(new_dev_photo_file_name());
    if (!importer(source, target)) {
        // Removes whatever the failed importer may have left at target.
        QFile::remove(target);
        return std::nullopt;
    }
    return target.toStdString();
}

}  // namespace vantrelle
