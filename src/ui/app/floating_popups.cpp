/*
 * Keeps at most one floating pop-up open and closes it when a press lands elsewhere. While a
 * pop-up is registered, an application-wide event filter sees every mouse press. A press outside
 * the pop-up closes it, starts the ribbon's suppression time and, when it landed on the ribbon,
 * marks the next release to be ignored. Closing the pop-up, or destroying the open one, removes
 * the filter and schedules the focus callback for the next event-loop pass.
 */
#include "ui/app/floating_popups.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace vantrelle {

FloatingPopups::FloatingPopups(QObject* parent) : QObject(parent) {}

FloatingPopups::~FloatingPopups() {
    set_watching(false);
}

void FloatingPopups::register_floating_popup(QWidget* popup) {
    // Registering the pop-up that is already open does nothing, so its destroyed connection is
    // never made twice.
    if (popup == nullptr || popup == active_) {
        return;
    }
    // Closes the previous pop-up without ribbon suppression; passing popup as except leaves it
    // alone.
    close_active_floating_popup(popup, false);
    active_ = popup;
    connect(popup, &QObject::destroyed, this, [this] {
        // active_ is a QPointer and already null here when the destroyed pop-up was the open one.
        if (active_.isNull()) {
            set_watching(false);
            schedule_focus_restore();
        }
    });
    set_watching(true);
}

void FloatingPopups::close_active_floating_popup(QWidget* except, bool suppress_ribbon) {
    QWidget* popup = active_.data();
    if (popup == nullptr || popup == except) {
        return;
    }
    // The reference is cleared before hiding, so anything reacting to the hide already sees no
    // open pop-up.
    active_.clear();
    set_watching(false);
    if (suppress_ribbon) {
        suppress_ribbon_temporarily();
    }
    popup->hide();
    // Deletion waits for the event loop, so closing from inside the filter or a handler of the
    // pop-up does not delete a widget still in use.
    popup->deleteLater();
    schedule_focus_restore();
}

void FloatingPopups::suppress_ribbon_temporarily() {
    suppress_next_ribbon_release = true;
    // max never shortens a running suppression: one set at t and another at t+200 ms end at t+1200
    // ms.
    suppress_ribbon_until = std::max(suppress_ribbon_until, Clock::now() + RIBBON_SUPPRESSION);
}

void FloatingPopups::schedule_focus_restore() {
    if (restore_focus_) {
        QTimer::singleShot(0, this, [this] {
            // Checked again because the callback may have been cleared before the timer fired.
            if (restore_focus_) {
                restore_focus_();
            }
        });
    }
}

void FloatingPopups::set_watching(bool watching) {
    // Without an application instance the flag stays as it is, so a later call tries again.
    if (watching == watching_ || QCoreApplication::instance() == nullptr) {
        return;
    }
    watching_ = watching;
    if (watching) {
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool FloatingPopups::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && !active_.isNull()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool inside_popup =
            widget != nullptr && (widget == active_ || active_->isAncestorOf(widget));
        // Presses delivered to non-widget objects such as QWindow are ignored; the widget copy of
        // the same press follows.
        if (widget != nullptr && !inside_popup) {
            const bool on_ribbon = !ribbon_area_.isNull() &&
                                   (widget == ribbon_area_ || ribbon_area_->isAncestorOf(widget));
            close_active_floating_popup(nullptr, true);
            if (on_ribbon) {
                suppress_next_ribbon_release = true;
            }
        }
    }
    // The press is never consumed here; it still reaches its widget, and the ribbon uses the
    // suppression state to ignore it.
    return QObject::eventFilter(watched, event);
}

}  // namespace vantrelle
