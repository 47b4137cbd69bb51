/*
 * Drives the shared board pulse: a QTimer fires every TODAY_PULSE_INTERVAL_MS, and each tick
 * advances two phases kept within one turn and then calls every registered listener. The color
 * getters read whatever phase the last tick left. A listener is tied to a context object and is
 * dropped when that object is destroyed.
 */
#include "ui/board/board_pulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/common/board_frame.h"
#include "ui/ribbon/ribbon_style.h"

namespace vantrelle {

BoardPulse::BoardPulse(QObject* parent) : QObject(parent) {
    timer_.setInterval(TODAY_PULSE_INTERVAL_MS);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void BoardPulse::start() {
    // The guard keeps a second start() from a newly shown board from restarting the running
    // timer's interval.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void BoardPulse::stop() {
    timer_.stop();
}

void BoardPulse::tick() {
    constexpr double TWO_PI = 2 * std::numbers::pi;
    phase_ = std::fmod(phase_ + TODAY_PULSE_STEP, TWO_PI);
    warning_phase_ = std::fmod(warning_phase_ + WARNING_PULSE_STEP, TWO_PI);
    // A listener may be destroyed by what another one does; the list is walked by index.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        listeners_[i].call();
    }
}

QColor BoardPulse::today_color() {
    return qcolor(blender_.get_today_color(phase_));
}

QColor BoardPulse::selection_color() {
    return qcolor(blender_.blend_colors(SELECTION_COLOR_LOW, SELECTION_COLOR_HIGH,
                                        (std::sin(phase_) + 1) / 2));
}

void BoardPulse::on_tick(QObject* context, std::function<void()> listener) {
    listeners_.push_back({context, std::move(listener)});
    connect(context, &QObject::destroyed, this, [this](QObject* gone) {
        std::erase_if(listeners_, [gone](const Listener& entry) { return entry.context == gone; });
    });
}

}  // namespace vantrelle
