#pragma once

#include <string_view>

namespace tonarch {

// The name of a function as a log line gives it, from the compiler's full spelling of the
// function (__PRETTY_FUNCTION__): the class and the function, without namespaces, return type,
// parameters or template arguments' list after the name ("Proteus::OpenPort"). Inside a lambda
// it is the function that holds the lambda. The result points into the spelling it is given.
std::string_view CallName(std::string_view spelling);

}  // namespace tonarch

// The calling function's name, from the compiler, so that a log line names where it was written.
#define TONARCH_FUNCTION_NAME ::tonarch::CallName(__PRETTY_FUNCTION__)

// Logs a line that starts with the calling function's name (TONARCH_LOG with "%s" ahead of
// format); format is a string literal.
#define TONARCH_LOG_CALL(level, format, ...) \
    TONARCH_LOG((level), "%s" format, TONARCH_FUNCTION_NAME __VA_OPT__(, ) __VA_ARGS__)
