#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QWidget;

namespace vantrelle {

// One file dialog: its title, the folder it starts in, the file name it proposes (save dialogs)
// and its filters as (label, pattern) in the order offered.
struct FileDialogRequest {
    QString title;
    QString start_dir;
    QString proposed_name;
    // Added to a saved name that has none, without the dot; empty: the project extension.
    QString default_suffix;
    std::vector<std::pair<QString, QString>> filters;
};

// "Label (*.vt)" entries in the order given, as file dialogs take them.
QStringList file_dialog_name_filters(const std::vector<std::pair<QString, QString>>& filters);

// The project open and save dialogs. Replaceable, so tests can answer them instead of blocking on
// a modal loop. An empty result means the user cancelled.
class ProjectFileDialogs {
public:
    virtual ~ProjectFileDialogs() = default;
    // Adds the project extension when the name typed has none.
    virtual QString get_save_path(QWidget* parent, const FileDialogRequest& request);
    virtual QString get_open_path(QWidget* parent, const FileDialogRequest& request);
};

}  // namespace vantrelle
