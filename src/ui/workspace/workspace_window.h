#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace vantrelle {

// The Workspace window of the Setup menu: following a workspace file (the followed file's name and
// the mark that stops following), import and export. Borderless; Escape and OK close it.
class WorkspaceWindow : public QDialog {
public:
    struct Host {
        std::function<QString(std::string_view key)> translate;
        // The followed file as the project stores it ("" when none).
        std::function<QString()> followed_path;
        std::function<void()> follow;        // the auto-sync button
        std::function<void()> stop_following;  // the clear mark
        std::function<void()> import_workspace;
        std::function<void()> export_workspace;
    };

    WorkspaceWindow(QWidget* parent, Host host);

    QPushButton* auto_sync_button() const { return auto_sync_; }
    QLabel* followed_label() const { return followed_; }
    QPushButton* clear_mark() const { return clear_; }
    QPushButton* import_button() const { return import_; }
    QPushButton* export_button() const { return export_; }
    QPushButton* ok_button() const { return ok_; }

    // Shows the followed file's name and arms the clear mark when a file is followed.
    void refresh_followed_file();

    static constexpr int TEXT_WRAP_WIDTH = 360;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // After a file dialog: shown, raised and focused again.
    void come_back();

    Host host_;
    QPushButton* auto_sync_ = nullptr;
    QLabel* followed_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vantrelle
