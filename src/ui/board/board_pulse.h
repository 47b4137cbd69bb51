#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

#include "core/timeline/colors.h"

// The one pulse of the board grid: today's column, the selection outlines and the warning icons
// of whichever board is shown pulse from the same 40 ms timer and the same phases, so a board
// switch neither starts a second timer nor restarts the pulse.
namespace vantrelle {

inline constexpr int TODAY_PULSE_INTERVAL_MS = 40;
inline constexpr double TODAY_PULSE_STEP = 0.405;
inline constexpr double WARNING_PULSE_STEP = 0.105;

class BoardPulse : public QObject {
public:
    explicit BoardPulse(QObject* parent = nullptr);

    // Runs while a board that pulses is shown; the board shown last starts it and stops it when
    // it goes.
    void start();
    void stop();
    bool is_running() const { return timer_.isActive(); }

    // Moves both phases one step on and tells every listener, which repaints what pulses.
    void tick();
    double phase() const { return phase_; }
    double warning_phase() const { return warning_phase_; }
    // The colors of the phase: today's cells and the selected blocks' outlines.
    QColor today_color();
    QColor selection_color();

    // Called after every tick for as long as context lives.
    void on_tick(QObject* context, std::function<void()> listener);

private:
    struct Listener {
        QObject* context;
        std::function<void()> call;
    };
    QTimer timer_;
    double phase_ = 0;
    double warning_phase_ = 0;
    std::vector<Listener> listeners_;
    ColorBlender blender_;
};

}  // namespace vantrelle
