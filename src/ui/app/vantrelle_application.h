#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace vantrelle {

// The application object of both editions. Every event and timer callback is delivered through
// notify, so this is where a failure escaping any handler is caught: it is handed to the failure
// handler (the window's runtime error reporter), the event is dropped and the loop goes on.
// Without a handler the failure propagates, so start-up failures reach the entry point.
class VantrelleApplication : public QApplication {
public:
    using FailureHandler = std::function<void(const QString& traceback)>;

    VantrelleApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaces the handler and returns the previous one.
    static FailureHandler set_event_loop_failure_handler(FailureHandler handler);
    static bool has_event_loop_failure_handler();

    // The text logged for a failure caught while delivering event to receiver: the failure's kind
    // and message, where it happened, and the calls leading to the event loop. Call it inside a
    // catch block.
    static QString describe_event_loop_failure(QObject* receiver, QEvent* event);
};

}  // namespace vantrelle
