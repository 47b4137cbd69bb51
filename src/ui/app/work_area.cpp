/*
 * Finds the usable area of the screen that shows a widget: it tries the widget's screen, then the
 * primary screen, and prefers the available geometry over the full one.
 */
#include "ui/app/work_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vantrelle {

QRect get_work_area(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return {};
    }
    const QRect available = screen->availableGeometry();
    return available.isValid() ? available : screen->geometry();
}

}  // namespace vantrelle
