#pragma once

#include <QImage>

// The application icon of each edition: a small roadmap board (a ribbon strip over dated blocks)
// with the edition's mark, a pencil for the Editor and an eye for the Reader.
namespace vantrelle::icon_generator {

QImage render_app_icon(int size, bool editor);

// The icons of the two file types a file manager shows: a sheet with a folded corner carrying a
// small roadmap (a project) or a row of team members (a workspace).
enum class FileTypeIcon { Project, Workspace };
QImage render_file_type_icon(int size, FileTypeIcon type);

}  // namespace vantrelle::icon_generator
