// SPDX-License-Identifier: GPL-3.0-or-later
#include "golden.hpp"

#include "test_support.hpp"

#include <glib.h>

#include <algorithm>

namespace testsupport {

namespace {

// The first line that differs, for the failure message; the whole texts are in the files.
std::string first_difference(const std::string& expected, const std::string& actual) {
  // Called only after the whole texts were found to differ, so each path below may take a
  // difference for granted.
  const auto want = split_lines(expected);
  const auto got = split_lines(actual);
  const std::size_t n = std::min(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i)
    if (want[i] != got[i])
      return "line " + std::to_string(i + 1) + ":\n  expected: " + want[i] +
             "\n  actual:   " + got[i];
  // All shared lines agree here, so one text simply goes on longer, and the two counts say which.
  if (want.size() != got.size())
    return "expected " + std::to_string(want.size()) + " lines, actual " +
           std::to_string(got.size());
  // Both texts split into the same lines, so the difference lies in something split_lines does not
  // keep.
  return "the texts differ in their line ends";
}

}  // namespace

std::string golden_path(const std::string& relative) {
  return source_path("tests/fixtures/" + relative);
}

std::string golden_actual_path(const std::string& relative) {
  return build_path("tests/fixtures/" + relative + ".actual");
}

::testing::AssertionResult matches_golden(const std::string& actual, const std::string& relative) {
  const std::string expected_path = golden_path(relative);
  const std::string actual_path = golden_actual_path(relative);
  gchar* expected = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(expected_path.c_str(), &expected, &length, nullptr))
    return ::testing::AssertionFailure() << "golden file " << expected_path << " is missing";
  // Built with the length, so a zero byte in the file does not end the text early. The copy lets
  // GLib's buffer be freed at once.
  const std::string want(expected, length);
  g_free(expected);
  if (want == actual) return ::testing::AssertionSuccess();
  gchar* folder = g_path_get_dirname(actual_path.c_str());
  // g_file_set_contents does not create folders. A failure here is not looked at, as the write
  // below then fails and reports it.
  g_mkdir_with_parents(folder, 0755);
  g_free(folder);
  GError* error = nullptr;
  std::string left = "the output is in " + actual_path;
  // A failed write only changes the message; the check fails with the first difference either way.
  if (!g_file_set_contents(actual_path.c_str(), actual.data(), static_cast<gssize>(actual.size()),
                           &error)) {
    left = "the output could not be left in " + actual_path + ": " + error->message;
    g_error_free(error);
  }
  return ::testing::AssertionFailure()
         << "output differs from golden file " << expected_path << "; " << left << "\n"
         << first_difference(want, actual);
}

}  // namespace testsupport
