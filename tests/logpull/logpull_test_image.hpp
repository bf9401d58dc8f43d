// SPDX-License-Identifier: GPL-3.0-or-later
// Flash images for the logpull tests: varied bytes with frame look-alikes inside.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

inline std::string logpull_image(size_t size, uint32_t seed = 1) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    s[i] = static_cast<char>(x >> 24);
    if (i % 509 == 0) s.replace(i, std::min<size_t>(3, size - i), "$X>");
  }
  return s;
}

#include <gtest/gtest.h>

// Equal byte strings; on a difference names the sizes and the first differing offset
// instead of printing binary data.
inline ::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure()
         << "got " << got.size() << " bytes, want " << want.size() << ", first difference at " << i;
}

// `text` has the shape `shape`, where '#' stands for one digit and '*' (last only) for
// one or more characters other than a newline; everything else is literal.
inline bool has_shape(const std::string& text, const std::string& shape) {
  size_t i = 0;
  for (size_t k = 0; k < shape.size(); ++k) {
    if (shape[k] == '*' && k + 1 == shape.size()) {
      size_t end = text.find('\n', i);
      if (end == i || end == std::string::npos) return false;
      return text.substr(end) == "\n";
    }
    if (i >= text.size()) return false;
    char c = text[i++];
    if (shape[k] == '#' ? (c < '0' || c > '9') : c != shape[k]) return false;
  }
  return i == text.size();
}
