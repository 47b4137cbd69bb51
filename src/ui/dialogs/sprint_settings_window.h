#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/localization/localization_manager.h"
#include "core/model/project_state.h"
#include "ui/dialogs/date_choice_window.h"

namespace vantrelle {

// Settings of sprints or milestones (one class for both): duration in weeks, where periods
// start, yearly restart and the first number. Works on a copy; only OK hands the result on.
class SprintSettingsWindow : public QFrame {
public:
    struct Texts {
        std::function<std::string(std::string_view key, const PlaceholderValues& values)> translate;
        std::function<std::string(std::string_view key, std::int64_t count)> translate_plural;
        std::string singular;
        std::string plural;
    };

    // range_begin_year: the year whose start date the date button shows.
    SprintSettingsWindow(QWidget* parent, const PeriodSettings& settings, int range_begin_year,
                         Texts texts, std::function<void(const PeriodSettings&)> on_apply);
    ~SprintSettingsWindow() override;

    // Centred on the owning window, raised and focused.
    void show_centered();
    // The settings OK would hand on now.
    PeriodSettings current_settings() const;
    void confirm();
    void open_date_chooser();

    QLineEdit* weeks_edit() const { return weeks_; }
    QLabel* week_label() const { return week_label_; }
    QComboBox* start_mode_box() const { return start_mode_; }
    QPushButton* date_button() const { return date_button_; }
    QCheckBox* restart_box() const { return restart_; }
    QLineEdit* first_number_edit() const { return first_number_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    DateChoiceWindow* date_chooser() const { return chooser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string t(std::string_view key, const PlaceholderValues& values = {}) const;
    void refresh_week_label();
    void refresh_date_button();
    void on_start_mode_chosen(int index);

    PeriodSettings working_;
    int range_begin_year_;
    Texts texts_;
    std::function<void(const PeriodSettings&)> on_apply_;
    QLineEdit* weeks_ = nullptr;
    QLabel* week_label_ = nullptr;
    QComboBox* start_mode_ = nullptr;
    QPushButton* date_button_ = nullptr;
    QCheckBox* restart_ = nullptr;
    QLineEdit* first_number_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<DateChoiceWindow> chooser_;
};

}  // namespace vantrelle
