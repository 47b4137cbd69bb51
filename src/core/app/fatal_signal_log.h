#pragma once

#include <QString>

// The last word of a process killed by a fatal signal (segmentation fault, bus error, arithmetic
// fault, illegal instruction, abort). A signal handler may only call async-signal-safe functions,
// so everything but the time and the call chain is prepared in advance: the handler appends one
// support-log entry made of the prepared header, the signal and the raw frames, then lets the
// signal take its default course.
namespace vantrelle {

// Prepares the entry for the log at log_path. header_lines are the entry's lines 3 to 9 (from
// "app:" to "traceback:"), each ending in a line break; they are sanitized by the caller. Installs
// the handlers on the first call; later calls only replace what is prepared (for example when a
// project is opened).
void prepare_fatal_signal_log(const QString& log_path, const QString& header_lines);

// Stops writing entries; the handlers stay installed but pass the signal on untouched.
void clear_fatal_signal_log();

// Hands the signals back to their default handling (used before a deliberate abort that has
// already been logged, so the abort does not produce a second entry).
void restore_default_fatal_signal_handlers();

}  // namespace vantrelle
