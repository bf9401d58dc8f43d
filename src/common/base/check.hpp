// SPDX-License-Identifier: GPL-3.0-or-later
// Argument checks and the report of an error that no caller handles.
//
// Public functions check their arguments with TOVO_RETURN_IF_FAIL: a violation logs
// "<function>: <condition>" as a warning and returns early.
#pragma once

#include <string_view>

namespace check {
// Logs the warning for a failed argument check.
void argument_failed(const char* function, const char* condition);
// Logs "file %s: line %d: uncaught error: %s (%s, %d)" for an error nobody handles.
void uncaught_error(const char* file, int line, std::string_view message, std::string_view domain,
                    int code);
}  // namespace check

#define TOVO_RETURN_IF_FAIL(cond)                                                                  \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      ::check::argument_failed(__func__, #cond);                                                   \
      return;                                                                                      \
    }                                                                                              \
  } while (0)

#define TOVO_RETURN_VAL_IF_FAIL(cond, val)                                                         \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      ::check::argument_failed(__func__, #cond);                                                   \
      return (val);                                                                                \
    }                                                                                              \
  } while (0)

#define TOVO_UNCAUGHT_ERROR(message, domain, code)                                                 \
  ::check::uncaught_error(__FILE__, __LINE__, (message), (domain), (code))
