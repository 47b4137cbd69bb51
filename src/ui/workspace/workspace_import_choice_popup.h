#pragma once

#include <QDialog>

#include <functional>

#include "core/workspace/workspace_apply.h"

class QLabel;
class QPushButton;

namespace vantrelle {

// Asks how an imported workspace is taken in: Cancel, Replace or Add. Borderless and modal over
// the main window; a choice runs on_choice and closes the pop-up, Escape cancels.
class WorkspaceImportChoicePopup : public QDialog {
public:
    WorkspaceImportChoicePopup(QWidget* main_window, const QString& title, const QString& question,
                               const QString& cancel, const QString& replace, const QString& add,
                               std::function<void(WorkspaceApplyMode)> on_choice);

    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* replace_button() const { return replace_; }
    QPushButton* add_button() const { return add_; }
    QLabel* question_label() const { return question_; }

    // Centred on the main window.
    void place_over_main_window();

    static constexpr int PAD = 14;
    static constexpr int TEXT_WRAP_WIDTH = 360;

private:
    void choose(WorkspaceApplyMode mode);

    QWidget* main_window_;
    QLabel* question_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* add_ = nullptr;
    std::function<void(WorkspaceApplyMode)> on_choice_;
};

}  // namespace vantrelle
