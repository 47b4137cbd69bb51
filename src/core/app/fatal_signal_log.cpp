/*
 * Writes one support-log entry from inside a fatal signal handler, using only raw POSIX calls on
 * buffers filled earlier on the main thread. prepare_fatal_signal_log copies the log path and
 * header into fixed arrays, captures the UTC offset and installs the handlers on its first call;
 * the g_ready flag is lowered around every change so the handler never reads a half-copied buffer.
 * on_fatal_signal lets only its first entry write, formats the time, signal and frames itself,
 * then restores the default action and raises the signal again. Without POSIX signals the three
 * public functions do nothing.
 */
#include "core/app/fatal_signal_log.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/app/support_log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define VANTRELLE_POSIX_SIGNALS 1
#endif
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define VANTRELLE_HAS_BACKTRACE 1
#endif

namespace vantrelle {

#ifdef VANTRELLE_POSIX_SIGNALS

namespace {

// The handled signals; restore_default_fatal_signal_handlers resets the same list.
constexpr std::array<int, 5> FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Sizes of the fixed buffers; longer inputs are cut off by copy_into one byte short, to leave room
// for the terminating NUL.
constexpr std::size_t PATH_CAPACITY = 4096;
constexpr std::size_t HEADER_CAPACITY = 8192;

// Prepared on the main thread, read by the handler; the flag is lowered while they change.
char g_log_path[PATH_CAPACITY];
char g_header[HEADER_CAPACITY];
// Number of header bytes the handler writes, set by copy_into.
std::size_t g_header_length = 0;
// Offset captured in prepare_fatal_signal_log, because the handler cannot look up the time zone
// itself.
long g_utc_offset_seconds = 0;
std::atomic<bool> g_ready{false};
// Main-thread only: keeps the handlers from being installed twice.
bool g_installed = false;
// Raised by the first handler entry and never lowered, so a second fault, in the handler or in
// another thread, skips writing.
std::atomic<int> g_entered{0};

// Loops over partial writes; on an error or a write of nothing it gives up silently, since there
// is nowhere left to report to.
void write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) {
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void write_text(int fd, const char* text) {
    write_all(fd, text, std::strlen(text));
}

// Digits without the C library's formatting, which may allocate or take locks.
char* put_number(char* out, long value, int min_digits) {
    char digits[24];
    int count = 0;
    // Negative values print as 0, and at most 20 digits are produced before the min_digits
    // padding; for example 7 with min_digits 2 gives "07".
    unsigned long rest = value < 0 ? 0UL : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && count < 20);
    while (count < min_digits) {
        digits[count++] = '0';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// Civil date from days since 1970-01-01 (the proleptic Gregorian calendar).
void civil_from_days(long days, long& year, long& month, long& day) {
    // Example: days 0 becomes 719468, era 4, day_of_era 135080, year_of_era 369, day_of_year 306,
    // shifted_month 10, so day 1, month 1 and year 369 + 1600 + 1 = 1970. shifted_month counts
    // from March, so January and February belong to the following year.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long day_of_era = days - era * 146097;
    const long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long shifted_month = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

const char* signal_name(int signal_number) {
    switch (signal_number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void write_entry(int signal_number) {
    const int fd = ::open(g_log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    // The local time with the offset taken when the entry was prepared.
    const long local = static_cast<long>(std::time(nullptr)) + g_utc_offset_seconds;
    // Integer division truncates toward zero, so a time before 1970 gives negative seconds; those
    // are moved into the previous day to keep the second of the day between 0 and 86399.
    long days = local / 86400;
    long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    long year = 0, month = 0, day = 0;
    civil_from_days(days, year, month, day);
    // Room for "timestamp: " and a YYYY-MM-DDTHH:MM:SS line: 31 characters with the line break.
    char line[64] = "timestamp: ";
    char* out = line + std::strlen(line);
    out = put_number(out, year, 4);
    *out++ = '-';
    out = put_number(out, month, 2);
    *out++ = '-';
    out = put_number(out, day, 2);
    *out++ = 'T';
    out = put_number(out, seconds / 3600, 2);
    *out++ = ':';
    out = put_number(out, seconds / 60 % 60, 2);
    *out++ = ':';
    out = put_number(out, seconds % 60, 2);
    *out++ = '\n';

    // Entry layout: separator line, timestamp line, the prepared header, the signal line, the raw
    // frames, then a blank line.
    write_all(fd, SUPPORT_LOG_SEPARATOR.data(), SUPPORT_LOG_SEPARATOR.size());
    write_text(fd, "\n");
    write_all(fd, line, static_cast<std::size_t>(out - line));
    write_all(fd, g_header, g_header_length);
    char number[24];
    char* number_end = put_number(number, signal_number, 1);
    *number_end = '\0';
    write_text(fd, "Fatal signal ");
    write_text(fd, number);
    write_text(fd, " (");
    write_text(fd, signal_name(signal_number));
    write_text(fd, ")\n");
#ifdef VANTRELLE_HAS_BACKTRACE
    void* frames[64];
    const int count = backtrace(frames, 64);
    // backtrace_symbols_fd writes straight to the descriptor without allocating, unlike
    // backtrace_symbols.
    backtrace_symbols_fd(frames, count, fd);
#endif
    write_text(fd, "\n\n");
    ::close(fd);
}

void on_fatal_signal(int signal_number) {
    // A fault inside the handler itself must not loop.
    if (g_entered.exchange(1) == 0 && g_ready.load()) {
        write_entry(signal_number);
    }
    // Back to the default action, then raised again, so the process still ends by the original
    // signal with whatever core dump or exit status that brings.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_handlers() {
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds report faults far better themselves; leave the signals to them.
    return;
#endif
    // A stack of its own, so a stack overflow can still be reported.
    static std::array<char, 64 * 1024> alternate_stack;
    stack_t stack{};
    stack.ss_sp = alternate_stack.data();
    stack.ss_size = alternate_stack.size();
    ::sigaltstack(&stack, nullptr);
#ifdef VANTRELLE_HAS_BACKTRACE
    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* warm_up[2];
    backtrace(warm_up, 2);
#endif
    // SA_ONSTACK runs the handler on the alternate stack; the empty mask blocks nothing beyond the
    // signal being handled.
    struct sigaction action {};
    action.sa_handler = &on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (const int signal_number : FATAL_SIGNALS) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

void copy_into(char* target, std::size_t capacity, const QByteArray& source, std::size_t* length) {
    // Requires a capacity of at least 1; keeps the first capacity - 1 bytes and always ends the
    // copy with a NUL.
    const std::size_t count = std::min(capacity - 1, static_cast<std::size_t>(source.size()));
    std::memcpy(target, source.constData(), count);
    target[count] = '\0';
    if (length != nullptr) {
        *length = count;
    }
}

}  // namespace

void prepare_fatal_signal_log(const QString& log_path, const QString& header_lines) {
    // Lowered first, so a signal arriving mid-copy finds the handler disabled rather than a
    // half-written path or header.
    g_ready.store(false);
    // The path in the local 8-bit encoding, the form open() expects for a native file name.
    copy_into(g_log_path, PATH_CAPACITY, log_path.toLocal8Bit(), nullptr);
    copy_into(g_header, HEADER_CAPACITY, header_lines.toUtf8(), &g_header_length);
    g_utc_offset_seconds = QDateTime::currentDateTime().offsetFromUtc();
    if (!g_installed) {
        install_handlers();
        g_installed = true;
    }
    // An empty path leaves the handlers installed but disabled, as clear_fatal_signal_log does.
    g_ready.store(!log_path.isEmpty());
}

void clear_fatal_signal_log() {
    g_ready.store(false);
}

void restore_default_fatal_signal_handlers() {
    g_ready.store(false);
    for (const int signal_number : FATAL_SIGNALS) {
        std::signal(signal_number, SIG_DFL);
    }
    // Lets the next prepare_fatal_signal_log install the handlers again.
    g_installed = false;
}

#else

// Without POSIX signals nothing is prepared or installed.
void prepare_fatal_signal_log(const QString&, const QString&) {}
void clear_fatal_signal_log() {}
void restore_default_fatal_signal_handlers() {}

#endif

}  // namespace vantrelle
