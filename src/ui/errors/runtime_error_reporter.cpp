/*
 * Routes uncaught failures to the newest installed reporter. install_exception_handlers pushes the
 * reporter onto a process-wide list, points the application's event-loop failure hook at
 * dispatch_event_loop_failure, installs a terminate handler once per process, and prepares the
 * header the fatal-signal handler will write. Both failure paths write a sanitised entry to the
 * support log under data_dir, then show an error box through the environment callback. The
 * destructor removes the reporter and then either clears the hook and the fatal-signal log when
 * none remain, or lets the new newest reporter rewrite the fatal-signal header.
 */
#include "ui/errors/runtime_error_reporter.h"

#include "core/model/json_read.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "core/app/fatal_signal_log.h"
#include "core/app/stack_trace.h"

namespace vantrelle {

namespace {

// Installed reporters, newest last. Windows come and go (tests open many); the newest one
// handles failures, and closing it hands them back to the one before.
std::vector<RuntimeErrorReporter*>& installed_reporters() {
    // A function-local static, created on first use.
    static std::vector<RuntimeErrorReporter*> reporters;
    return reporters;
}

std::terminate_handler g_previous_terminate = nullptr;
// Set once per process and never removed. Once no reporter is left, on_terminate does nothing but
// restore the default handlers and abort.
bool g_terminate_installed = false;

[[noreturn]] void on_terminate() {
    // If reporting itself ends in terminate, the second entry skips straight to the abort.
    static bool entered = false;
    if (!entered) {
        entered = true;
        if (RuntimeErrorReporter* reporter = RuntimeErrorReporter::process_reporter()) {
            try {
                // current_exception is non-null when terminate came from an uncaught exception;
                // otherwise a fixed text stands in for it.
                QString traceback = std::current_exception()
                                        ? describe_exception(std::current_exception())
                                        : QStringLiteral("terminate called without an exception");
                const QString stack = capture_stack_trace(1);
                // The call list is appended only when one could be captured.
                if (!stack.isEmpty()) {
                    traceback += QStringLiteral(
                                     "\nCalls leading to the failure (innermost "
                                     "first):\n") +
                                 stack;
                }
                reporter->handle_uncaught_exception(traceback);
            } catch (...) {
                // Nothing more can be done on the way out.
            }
        }
    }
    // Already logged: the abort that follows must not write a second entry.
    restore_default_fatal_signal_handlers();
    // Runs whether or not a reporter was found or reporting succeeded.
    std::abort();
}

void dispatch_event_loop_failure(const QString& traceback) {
    if (RuntimeErrorReporter* reporter = RuntimeErrorReporter::process_reporter()) {
        reporter->handle_event_loop_exception(traceback);
    }
}

}  // namespace

RuntimeErrorReporter::RuntimeErrorReporter(RuntimeErrorEnvironment environment)
    : environment_(std::move(environment)) {}

RuntimeErrorReporter::~RuntimeErrorReporter() {
    // A reporter that was never installed is not in the list and changed no hooks.
    if (!installed_) {
        return;
    }
    auto& reporters = installed_reporters();
    // Erase-remove takes this reporter out wherever it sits, so closing reporters out of order
    // keeps the others in order.
    reporters.erase(std::remove(reporters.begin(), reporters.end(), this), reporters.end());
    if (reporters.empty()) {
        // The last reporter is gone, so the event-loop hook and the prepared fatal-signal entry
        // are cleared; the terminate handler stays installed.
        VantrelleApplication::set_event_loop_failure_handler({});
        clear_fatal_signal_log();
    } else {
        // The new newest reporter rewrites the fatal-signal header with its own data directory and
        // project.
        reporters.back()->refresh_fatal_signal_entry();
    }
}

RuntimeErrorReporter* RuntimeErrorReporter::process_reporter() {
    const auto& reporters = installed_reporters();
    return reporters.empty() ? nullptr : reporters.back();
}

void RuntimeErrorReporter::install_exception_handlers() {
    // A second install does nothing, so the reporter is never listed twice.
    if (installed_) {
        return;
    }
    installed_ = true;
    installed_reporters().push_back(this);
    VantrelleApplication::set_event_loop_failure_handler(&dispatch_event_loop_failure);
    if (!g_terminate_installed) {
        g_previous_terminate = std::set_terminate(&on_terminate);
        g_terminate_installed = true;
    }
    refresh_fatal_signal_entry();
}

QString RuntimeErrorReporter::support_log_path() const {
    return get_support_log_path(environment_.data_dir);
}

SupportLogEntryInfo RuntimeErrorReporter::entry_info(std::string_view context) const {
    SupportLogEntryInfo info;
    info.timestamp = QDateTime::currentDateTime();
    info.edition = environment_.edition;
    info.context = context;
    info.runtime = support_log_runtime_line();
    info.platform = support_log_platform();
    // The project path is asked for each time, so the entry names the project open when the
    // failure happens.
    info.project_path =
        environment_.current_project_path ? environment_.current_project_path() : QString();
    return info;
}

QString RuntimeErrorReporter::sanitize_support_log_text(const QString& value) const {
    SupportLogPaths paths;
    paths.home_dir = environment_.home_dir;
    paths.data_dir = environment_.data_dir;
    paths.install_dir = environment_.install_dir;
    if (environment_.current_project_path) {
        // The project folder is added to the paths only when a project-path callback is given.
        paths.project_folder = support_log_project_folder(environment_.current_project_path());
    }
    return vantrelle::sanitize_support_log_text(value, paths);
}

void RuntimeErrorReporter::log_unhandled_exception(std::string_view context,
                                                   const QString& traceback) {
    // Building, sanitising and appending all sit inside the try.
    try {
        const QString entry =
            build_support_log_entry(entry_info(context), sanitize_support_log_text(traceback));
        append_support_log(environment_.data_dir, entry);
    } catch (...) {
        // A failure to log must not hide the failure being reported.
    }
}

void RuntimeErrorReporter::handle_event_loop_exception(const QString& traceback) {
    log_unhandled_exception(SUPPORT_LOG_CONTEXT_EVENT_LOOP, traceback);
    show_runtime_error_popup();
}

void RuntimeErrorReporter::handle_uncaught_exception(const QString& traceback) {
    log_unhandled_exception(SUPPORT_LOG_CONTEXT_PROCESS, traceback);
    show_runtime_error_popup();
}

void RuntimeErrorReporter::show_runtime_error_popup() {
    // The box runs a nested event loop: a failure inside it is logged but gets no second box.
    if (box_showing_ || !environment_.show_error_box) {
        return;
    }
    box_showing_ = true;
    try {
        const auto translate = [this](std::string_view key, const PlaceholderValues& values) {
            return environment_.translate ? environment_.translate(key, values) : to_qstring(key);
        };
        environment_.show_error_box(
            translate("runtime_error_title", {}),
            translate("runtime_error_message", {{"log_path", support_log_path()}}));
    } catch (...) {
        // Showing the box is a courtesy; the entry is written already.
    }
    // Reached even when the box threw, since the catch swallows it, so later failures can show a
    // box again.
    box_showing_ = false;
}

void RuntimeErrorReporter::refresh_fatal_signal_entry() {
    // Only the newest reporter writes the header, so an older one cannot overwrite it.
    if (!installed_ || process_reporter() != this) {
        return;
    }
    // The entry's lines from "app:" to "traceback:"; the handler adds the separator, the time and
    // the call chain.
    const QString entry = build_support_log_entry(entry_info(SUPPORT_LOG_CONTEXT_PROCESS), {});
    QStringList lines = entry.split(u'\n');
    // Skips the first two lines and takes the next seven; these counts depend on the line layout
    // build_support_log_entry produces.
    const QStringList header = lines.mid(2, 7);
    // The trailing newline makes the handler's own additions start on a fresh line.
    prepare_fatal_signal_log(support_log_path(), header.join(u'\n') + u'\n');
}

}  // namespace vantrelle
