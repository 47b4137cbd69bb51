#pragma once

#include <QDate>
#include <QPointer>

#include <functional>
#include <vector>

#include "core/model/project_state.h"
#include "core/workspace/workspace_locks.h"
#include "ui/dialogs/date_choice_window.h"
#include "ui/workspace/setup_dialog.h"

class QLabel;
class QLineEdit;

namespace vantrelle {

// The key dates: text, date (the date chooser) and color (the 30 key date colors) per row. Texts
// are kept in the dialog until another change, OK or Escape applies the whole list; every other
// change applies it at once.
class KeyDatesWindow : public SetupDialog {
public:
    struct Host {
        SetupDialogHost dialog;
        std::function<const ProjectState&()> state;
        std::function<WorkspaceLocks()> locks;
        // The setter; false when it refused (the dialog then shows the project's list again).
        std::function<bool(const std::vector<KeyDate>&)> apply;
        QDate today;
    };

    KeyDatesWindow(QWidget* parent, Host host);

    const std::vector<KeyDate>& key_dates() const { return key_dates_; }
    QLineEdit* text_entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
    QPushButton* date_button(int row) const { return date_buttons_.at(static_cast<std::size_t>(row)); }
    QPushButton* color_button(int row) const { return color_buttons_.at(static_cast<std::size_t>(row)); }
    QPushButton* delete_mark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }
    QLabel* empty_label() const { return empty_label_; }
    DateChoiceWindow* date_chooser() const { return chooser_.data(); }

    void add_key_date();
    void delete_key_date(int row);
    void set_date(int row, const QDate& date);
    void set_color(int row, const QString& color);
    void open_date_chooser(int row);
    void open_color_popup(int row, QPoint global);
    void confirm() override;

    static constexpr int ROWS_WIDTH = 430;
    static constexpr int VISIBLE_ROWS = 12;
    static constexpr int MAX_ROWS_HEIGHT = 360;

private:
    void rebuild_rows();
    void store_texts();
    void apply();
    void paint_color_button(QPushButton* button, const std::string& color);

    Host host_;
    std::vector<KeyDate> key_dates_;
    std::vector<QLineEdit*> entries_;
    std::vector<QPushButton*> date_buttons_;
    std::vector<QPushButton*> color_buttons_;
    std::vector<QPushButton*> marks_;
    QLabel* empty_label_ = nullptr;
    QPointer<DateChoiceWindow> chooser_;
};

}  // namespace vantrelle
