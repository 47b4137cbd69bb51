#pragma once

#include <QString>

#include <exception>

// Failure descriptions for the support log: the chain of calls where the platform can give it,
// and the kind and message of an exception.
namespace vantrelle {

// The calls leading here, innermost first, one "#n symbol" line each, skipping this function and
// skip_frames more. Empty where the C library offers no backtrace.
QString capture_stack_trace(int skip_frames = 0);

// "<demangled type>: <what()>" for an exception, or the type alone when it carries no message.
QString describe_exception(const std::exception_ptr& failure);

}  // namespace vantrelle
