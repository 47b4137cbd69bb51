#pragma once

#include <QRect>

class QWidget;

namespace vantrelle {

// The usable desktop around a widget: the screen without task bars and panels where the system
// tells, else the whole screen; an empty rectangle when there is no screen at all.
QRect get_work_area(const QWidget* widget);

}  // namespace vantrelle
