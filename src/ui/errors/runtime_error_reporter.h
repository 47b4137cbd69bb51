#pragma once

#include <QString>

#include <functional>
#include <string_view>

#include "core/app/editions.h"
#include "core/app/support_log.h"
#include "core/localization/localization_manager.h"
#include "ui/app/vantrelle_application.h"

namespace vantrelle {

// What the reporter needs to know about the window it serves.
struct RuntimeErrorEnvironment {
    Edition edition = EDITOR_EDITION;
    QString data_dir;
    QString home_dir;
    QString install_dir;
    std::function<QString()> current_project_path;
    std::function<QString(std::string_view key, const PlaceholderValues& values)> translate;
    // Shows a modal error box and returns when it is closed.
    std::function<void(const QString& title, const QString& text)> show_error_box;
};

// Failures that no handler dealt with: each one becomes one support-log entry and, unless a box
// is already open, one error box naming the log. The program then carries on.
//
// Installed, it is the event loop's failure handler and the process-wide one (termination and
// fatal signals). Destroying it hands both back to whatever was installed before.
class RuntimeErrorReporter {
public:
    explicit RuntimeErrorReporter(RuntimeErrorEnvironment environment);
    ~RuntimeErrorReporter();
    RuntimeErrorReporter(const RuntimeErrorReporter&) = delete;
    RuntimeErrorReporter& operator=(const RuntimeErrorReporter&) = delete;

    void install_exception_handlers();

    void handle_event_loop_exception(const QString& traceback);
    void handle_uncaught_exception(const QString& traceback);
    // Builds and appends an entry; failures while logging are swallowed.
    void log_unhandled_exception(std::string_view context, const QString& traceback);
    QString sanitize_support_log_text(const QString& text) const;
    void show_runtime_error_popup();

    // Prepares the fatal-signal entry again (the open project is part of it).
    void refresh_fatal_signal_entry();

    bool is_error_box_showing() const { return box_showing_; }
    QString support_log_path() const;
    const RuntimeErrorEnvironment& environment() const { return environment_; }

    // The reporter that handles process-wide failures now, if any.
    static RuntimeErrorReporter* process_reporter();

private:
    SupportLogEntryInfo entry_info(std::string_view context) const;

    RuntimeErrorEnvironment environment_;
    bool installed_ = false;
    bool box_showing_ = false;
    VantrelleApplication::FailureHandler previous_event_loop_handler_;
    RuntimeErrorReporter* previous_process_reporter_ = nullptr;
};

}  // namespace vantrelle
