#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/edit/block_menu_edits.h"
#include "ui/boards/block_menus/popup_frame.h"

class QLabel;
class QPushButton;

// The team check list of the block menu and of the ribbon's Default team button. Every click
// applies at once (each one undo step, taken by the caller) and the pop-up stays open, showing
// the marks as they are after the change: a team on every target checked in white, a team on
// some of them only checked in near-black.
namespace vantrelle {

class TeamTagPopup : public PopupFrame {
public:
    struct Team {
        std::string name;
        QColor color;
    };
    struct Labels {
        QString title;  // none for the ribbon's Default team pop-up
        QString clear;
        QString select_all;
        QString ok;
    };
    struct Commands {
        std::function<void(const std::string& team)> toggle;
        std::function<void()> clear;
        std::function<void()> select_all;
        // The marks as they are now, read after every click.
        std::function<TeamTagStates()> marks;
    };

    TeamTagPopup(QWidget* parent, std::vector<Team> teams, const Labels& labels, Commands commands);

    // Reads the marks again.
    void refresh_marks();

    // For tests and screenshots.
    QWidget* team_row(const std::string& team) const;
    QString mark_text(const std::string& team) const;
    QColor mark_color(const std::string& team) const;
    QPushButton* clear_button() const { return clear_; }
    QPushButton* select_all_button() const { return select_all_; }
    QPushButton* ok_button() const { return ok_; }

    static constexpr int FOCUS_DELAY_MS = 10;
    static constexpr int FOCUS_CHECK_DELAY_MS = 80;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_focus_changed(QWidget* old_widget, QWidget* now);

    Commands commands_;
    std::map<std::string, QWidget*> rows_;
    std::map<std::string, QLabel*> marks_;
    QPushButton* clear_ = nullptr;
    QPushButton* select_all_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vantrelle
