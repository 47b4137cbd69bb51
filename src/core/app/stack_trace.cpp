/*
 * Turns failures into readable text for the support log. capture_stack_trace asks the C library
 * for up to 64 return addresses, names them with backtrace_symbols and demangles each frame's
 * symbol. describe_exception rethrows a stored exception to read its dynamic type and message.
 * Both go through demangle, which falls back to the raw name when the ABI demangler is absent or
 * fails.
 */
#include "core/app/stack_trace.h"

#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VANTRELLE_HAS_CXXABI 1
#endif
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define VANTRELLE_HAS_BACKTRACE 1
#endif

namespace vantrelle {

namespace {

QString demangle(const char* name) {
    if (name == nullptr) {
        return QStringLiteral("unknown");
    }
#ifdef VANTRELLE_HAS_CXXABI
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it is released with std::free; a nonzero
    // status leaves the mangled name in use.
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    if (status == 0 && plain) {
        return QString::fromUtf8(plain.get());
    }
#endif
    return QString::fromUtf8(name);
}

#ifdef VANTRELLE_HAS_BACKTRACE
// backtrace_symbols gives "module(mangled+offset) [address]": demangle the part in parentheses.
QString readable_frame(const char* symbol) {
    const std::string line(symbol);
    const auto open = line.find('(');
    // The plus is searched only after the parenthesis, so a '+' in the module path is not taken; a
    // frame like "lib(+0x1a)" with no symbol is returned unchanged.
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) {
        return QString::fromUtf8(line);
    }
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    return QString::fromUtf8(line.substr(0, open + 1)) + demangle(mangled.c_str()) +
           QString::fromUtf8(line.substr(plus));
}
#endif

}  // namespace

QString capture_stack_trace(int skip_frames) {
#ifdef VANTRELLE_HAS_BACKTRACE
    constexpr int MAX_FRAMES = 64;
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    if (!symbols) {
        return {};
    }
    QStringList lines;
    // Frame 0 is this function, hence the start at 1 + skip_frames, and numbering restarts at #0:
    // with skip_frames 2, frame 3 prints as #0.
    for (int i = 1 + skip_frames; i < count; ++i) {
        lines << QStringLiteral("#%1 ").arg(i - 1 - skip_frames) + readable_frame(symbols.get()[i]);
    }
    return lines.join(u'\n');
#else
    (void)skip_frames;
    return {};
#endif
}

QString describe_exception(const std::exception_ptr& failure) {
    if (!failure) {
        return QStringLiteral("no exception");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const QString type = demangle(typeid(error).name());
        const QString message = QString::fromUtf8(error.what());
        return message.isEmpty() ? type : type + QStringLiteral(": ") + message;
    } catch (...) {
#ifdef VANTRELLE_HAS_CXXABI
        // Values not derived from std::exception still carry a type, so a thrown int is reported
        // as "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return demangle(type != nullptr ? type->name() : nullptr);
#else
        return QStringLiteral("unknown exception");
#endif
    }
}

}  // namespace vantrelle
