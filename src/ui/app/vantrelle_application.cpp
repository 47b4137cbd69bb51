/*
 * Sends every event delivery through a try block: an exception escaping a handler becomes a text
 * report for a single process-wide failure handler, and the event counts as unhandled. With no
 * handler installed, the exception is rethrown unchanged. The handler is a function-local static
 * swapped by set_event_loop_failure_handler. describe_event_loop_failure builds the report from
 * the current exception, the event's type and receiver, and a stack trace.
 */
#include "ui/app/vantrelle_application.h"

#include <QEvent>
#include <QMetaEnum>

#include <exception>
#include <utility>

#include "core/app/stack_trace.h"

namespace vantrelle {

namespace {

VantrelleApplication::FailureHandler& failure_handler() {
    // Made on first use and shared by every static member.
    static VantrelleApplication::FailureHandler handler;
    return handler;
}

}  // namespace

VantrelleApplication::VantrelleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

VantrelleApplication::FailureHandler VantrelleApplication::set_event_loop_failure_handler(
    FailureHandler handler) {
    // The previous handler is returned, so a caller can put it back later.
    return std::exchange(failure_handler(), std::move(handler));
}

bool VantrelleApplication::has_event_loop_failure_handler() {
    return static_cast<bool>(failure_handler());
}

QString VantrelleApplication::describe_event_loop_failure(QObject* receiver, QEvent* event) {
    QString text = describe_exception(std::current_exception());
    if (event != nullptr) {
        // valueToKey gives null for types outside the enum, such as custom event numbers, and then
        // the number is printed instead.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        text += QStringLiteral("\n  while delivering ") +
                (type != nullptr ? QString::fromLatin1(type) : QString::number(event->type()));
        if (receiver != nullptr) {
            text +=
                QStringLiteral(" to ") + QString::fromLatin1(receiver->metaObject()->className());
            // The object name is added only when it is set.
            if (!receiver->objectName().isEmpty()) {
                text += QStringLiteral(" \"") + receiver->objectName() + u'"';
            }
        }
    }
    const QString stack = capture_stack_trace(1);
    if (!stack.isEmpty()) {
        text += QStringLiteral("\nCalls leading to the event loop (innermost first):\n") + stack;
    }
    return text;
}

bool VantrelleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Copy: the handler may replace itself while it runs (a window closing in a nested loop).
        const FailureHandler handler = failure_handler();
        if (!handler) {
            // A bare throw rethrows the exception being handled, type intact.
            throw;
        }
        handler(describe_event_loop_failure(receiver, event));
        // After reporting, the event counts as not handled and the loop carries on.
        return false;
    }
}

}  // namespace vantrelle
