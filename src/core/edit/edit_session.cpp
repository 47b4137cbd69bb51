/*
 * Holds a windowless ProjectDocument for scripted edits, with automatic saving switched off from
 * construction onward. Reading goes through open or open_data, and the only write is an explicit
 * write_to, which refuses in the Reader edition.
 */
#include "core/edit/edit_session.h"

#include <QFileInfo>

namespace vantrelle {

EditSession::EditSession(bool editor_enabled, const QDate& today)
    : today_(today), document_(editor_enabled) {
    // A script's changes are written once, where it says; the file it read stays as it was.
    document_.lifecycle().set_auto_save_enabled(false);
}

// Removes the project asset folders through the document's file when the session ends.
EditSession::~EditSession() {
    document_.file().remove_project_asset_dirs();
}

bool EditSession::open(const QString& path, std::string& error) {
    const ProjectDocument::OpenResult opened = document_.open(path);
    if (!opened.opened) {
        error = opened.error;
        return false;
    }
    return true;
}

void EditSession::open_data(const Json& data, const QString& base_dir) {
    document_.open_data(data, base_dir);
}

bool EditSession::write_to(const QString& path, std::string& error) {
    // The Reader refuses before the file's current path is touched.
    if (!editor_enabled()) {
        error = "the Reader edition writes no project";
        return false;
    }
    ProjectFile& file = document_.file();
    const QString target = QFileInfo(path).absoluteFilePath();
    bool written = false;
    // Data taken with open_data has no path: the target becomes the current path and the state is
    // written there. An opened file is instead saved as a new file at the target.
    if (file.current_project_path().isEmpty()) {
        file.set_current_project_path(target);
        written = document_.lifecycle().write_state_to_current_project();
    } else {
        written = document_.save_project_as(target);
    }
    if (!written) {
        error = file.last_project_write_error();
    }
    return written;
}

}  // namespace vantrelle
