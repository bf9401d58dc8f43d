// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/check.hpp"

#include <glib.h>

#include <string>

namespace check {

void argument_failed(const char* function, const char* condition) {
  // The condition is passed as an argument, so a % in its source text is printed literally.
  g_warning("%s: %s", function, condition);
}

void uncaught_error(const char* file, int line, std::string_view message, std::string_view domain,
                    int code) {
  // The views need not end in a NUL, which %s relies on.
  const std::string m(message), d(domain);
  g_critical("file %s: line %d: uncaught error: %s (%s, %d)", file, line, m.c_str(), d.c_str(),
             code);
}

}  // namespace check
