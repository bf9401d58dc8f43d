// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/lazy_library.hpp"

#include <dlfcn.h>

#include "base/tovo_log.hpp"

void* LazyLibrary::open() {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open and
  // not a later call.
  void* handle = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error_ = std::string(soname_) + " cannot be loaded: " + (why ? why : "unknown error");
    report();
  }
  return handle;
}

void* LazyLibrary::Symbols::find(const char* name) {
  // Only the first missing name is reported; the table is unusable from then on.
  if (!owner_.error_.empty()) return nullptr;
  // Clears any earlier loader error, so the text read below belongs to this lookup.
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) {
    const char* why = dlerror();
    // A non-empty error_ is also what makes load() return false.
    owner_.error_ = std::string(owner_.soname_) + " lacks the function " + name + ": " +
                    (why ? why : "null address");
  }
  return address;
}

void LazyLibrary::report() const { TovoLog::message("%s\n", error_.c_str()); }
