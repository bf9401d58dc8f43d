// SPDX-License-Identifier: GPL-3.0-or-later
// RAII holders for the C libraries without C++ bindings: one for GObject references,
// one for memory released with g_free, one for the GError a failed C call reports.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace gobj {

struct Unref {
  void operator()(gpointer p) const noexcept {
    if (p) g_object_unref(p);
  }
};
struct Free {
  void operator()(gpointer p) const noexcept { g_free(p); }
};

// An owned GObject reference: gobj::Ref<JsonParser> p{json_parser_new()};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// Memory owned through g_free: gobj::Str s{g_strdup_printf(...)};
template <typename T = char>
using Owned = std::unique_ptr<T, Free>;
using Str = Owned<char>;

// The GError of a C call, freed with the holder:
//   gobj::Error err;
//   if (!g_file_get_contents(path, &data, &len, err.out())) log(err.message());
// out() clears an error held from an earlier call, so one holder serves a sequence of
// calls; false as long as no call has set it.
class Error {
 public:
  Error() = default;
  ~Error() { reset(); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  Error(Error&& other) noexcept : err_(other.err_) { other.err_ = nullptr; }
  Error& operator=(Error&& other) noexcept {
    if (this != &other) {
      reset();
      err_ = other.err_;
      other.err_ = nullptr;
    }
    return *this;
  }

  // Where the C call writes its error; empties the holder first.
  GError** out() noexcept {
    reset();
    return &err_;
  }
  explicit operator bool() const noexcept { return err_ != nullptr; }
  GError* get() const noexcept { return err_; }
  // The error's message; `otherwise` when no error (or none with a message) is held.
  std::string message(const char* otherwise = "") const {
    return err_ && err_->message ? err_->message : otherwise;
  }
  bool matches(GQuark domain, int code) const noexcept {
    return g_error_matches(err_, domain, code);
  }
  // Gives the error up to a caller that frees it (a GError** of a C callback).
  GError* release() noexcept {
    GError* e = err_;
    err_ = nullptr;
    return e;
  }
  void reset() noexcept { g_clear_error(&err_); }

 private:
  GError* err_ = nullptr;
};

}  // namespace gobj
