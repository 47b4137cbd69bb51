/*
 * Picks the folder a run-time data set is read from, preferring the build-tree layout beside the
 * executable over the installed layout.
 */
#include "core/app/data_paths.h"

#include <QDir>
#include <QFileInfo>

#include "core/app/user_data.h"

namespace vantrelle {

QString find_program_data_dir(const QString& program_dir, std::string_view name) {
    const QString beside = join_path(program_dir, name);
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    // cleanPath folds the ".." step, so the returned installed path has no parent component.
    const QString installed =
        QDir::cleanPath(join_path(join_path(program_dir, INSTALLED_DATA_SUBDIR), name));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return beside;
}

}  // namespace vantrelle
