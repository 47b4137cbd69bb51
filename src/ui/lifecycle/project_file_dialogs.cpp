/*
 * Runs one QFileDialog per request, in save or open mode, and returns the first selected path, or
 * an empty string when the dialog is rejected or selects nothing. Both ProjectFileDialogs methods
 * go through run_dialog and differ only in its save flag.
 */
#include "ui/lifecycle/project_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

#include "core/app/file_extensions.h"

namespace vantrelle {

namespace {

QString run_dialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent, request.title, request.start_dir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only a file that exists; saving may name a new one.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(file_dialog_name_filters(request.filters));
    // Without the leading dot: the dialog adds its own.
    dialog.setDefaultSuffix(
        !request.default_suffix.isEmpty()
            ? request.default_suffix
            : QString::fromUtf8(PROJECT_EXTENSION.data() + 1,
                                qsizetype(PROJECT_EXTENSION.size() - 1)));
    if (save && !request.proposed_name.isEmpty()) {
        // The proposed name is placed in the start folder, and only save dialogs propose one.
        dialog.selectFile(QDir(request.start_dir).filePath(request.proposed_name));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QStringList file_dialog_name_filters(const std::vector<std::pair<QString, QString>>& filters) {
    QStringList result;
    for (const auto& [label, pattern] : filters) {
        // ("Project", "*.vt") becomes "Project (*.vt)".
        result << label + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return result;
}

QString ProjectFileDialogs::get_save_path(QWidget* parent, const FileDialogRequest& request) {
    return run_dialog(parent, request, true);
}

QString ProjectFileDialogs::get_open_path(QWidget* parent, const FileDialogRequest& request) {
    return run_dialog(parent, request, false);
}

}  // namespace vantrelle
