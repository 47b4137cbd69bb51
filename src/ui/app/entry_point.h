#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "core/app/editions.h"
#include "ui/app/startup_environment.h"

class QApplication;

namespace vantrelle {

class LocalizationManager;

// The two programs: construct the edition's window with the optional path given on the command
// line, run the event loop, and report a failure that escapes either.
int run_editor(int argc, char** argv);
int run_reader(int argc, char** argv);

// Shows a modal error box; replaceable in tests.
using StartupErrorBox = std::function<void(const QString& title, const QString& text)>;

// The Editor's start-up failure path: the sanitized failure goes to the start-up error log, then
// a box in the language of the window, or of the last project when there is no window.
void report_editor_startup_failure(const StartupEnvironment& environment, const QString& failure,
                                   const LocalizationManager& localizer,
                                   const StartupErrorBox& show_box);

// The Reader's: its own log and a fixed English box, with no localizer involved.
void report_reader_startup_failure(const StartupEnvironment& environment, const QString& failure,
                                   const StartupErrorBox& show_box);

inline constexpr char READER_STARTUP_ERROR_TITLE[] = "Vantrelle Reader - Startup error";
inline constexpr char READER_STARTUP_ERROR_TEXT[] = "Vantrelle Reader couldn't start.";

// An English localizer switched to the language of the last project, for the failure box when
// the window could not be built. Any problem on the way leaves it in English.
std::unique_ptr<LocalizationManager> get_startup_localizer(const StartupEnvironment& environment);

// The dark look, names and desktop identity shared by both programs.
void apply_application_style(QApplication& application, const Edition& edition);

}  // namespace vantrelle
