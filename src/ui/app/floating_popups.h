#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

// The one small floating pop-up (team, color or link chooser of a block) that may be open at a
// time, and the short suppression of the ribbon after it closes: the click that dismisses such a
// pop-up must not also press the ribbon button under the pointer.
namespace vantrelle {

class FloatingPopups : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RIBBON_SUPPRESSION{1000};

    explicit FloatingPopups(QObject* parent = nullptr);
    ~FloatingPopups() override;

    QWidget* active_floating_popup() const { return active_.data(); }

    // Makes popup the open floating pop-up, closing any other one (without suppressing the
    // ribbon). The reference is dropped when the pop-up is destroyed.
    void register_floating_popup(QWidget* popup);

    // Closes the open pop-up unless it is except; with suppress_ribbon the ribbon ignores clicks
    // for a moment. Focus returns to the board when idle.
    void close_active_floating_popup(QWidget* except = nullptr, bool suppress_ribbon = true);

    void suppress_ribbon_temporarily();
    bool is_ribbon_suppressed() const { return Clock::now() < suppress_ribbon_until; }

    // Presses inside this widget while a pop-up is open close the pop-up and make the ribbon ignore
    // the matching release.
    void set_ribbon_area(QWidget* ribbon) { ribbon_area_ = ribbon; }
    // Called at idle after a pop-up closed, to give the keyboard focus back to the board.
    void set_restore_focus(std::function<void()> restore) { restore_focus_ = std::move(restore); }

    bool suppress_next_ribbon_release = false;
    Clock::time_point suppress_ribbon_until{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule_focus_restore();
    void set_watching(bool watching);

    QPointer<QWidget> active_;
    QPointer<QWidget> ribbon_area_;
    std::function<void()> restore_focus_;
    bool watching_ = false;
};

}  // namespace vantrelle
