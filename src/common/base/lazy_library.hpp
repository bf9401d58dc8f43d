// SPDX-License-Identifier: GPL-3.0-or-later
// LazyLibrary and LazyTable: a C library opened when a feature first needs it, not when
// the program starts.
//
// Linking a large library (a terminal widget, a broker client and the TLS stacks they
// pull in) makes the dynamic loader map and relocate it at every start, even when the
// feature is never used. A LazyTable instead opens its library by a fixed SONAME on the
// first get(), with RTLD_NOW | RTLD_LOCAL, and fills a table of typed function pointers.
// That happens once, whichever thread asks first; later calls only read the result. When
// the library or one of its functions is missing, get() returns nullptr, the reason
// (naming the library and the symbol, with the loader's own text) is kept in error() and
// logged once, and the caller reports its feature unavailable.
//
// The SONAME is always a constant of the program, never a path from outside input. An
// opened library stays loaded until the program ends, as a linked one would: closing it
// could run its destructors while objects it made are still alive.
#pragma once

#include <mutex>
#include <string>

class LazyLibrary {
 public:
  // Hands the functions of the open library to a table's binder.
  class Symbols {
   public:
    // Sets `slot` to the function `name`, or to nullptr when the library lacks it (the
    // first missing name makes the whole table unusable).
    template <typename F>
    void operator()(F*& slot, const char* name) {
      slot = reinterpret_cast<F*>(find(name));
    }

   private:
    friend class LazyLibrary;
    Symbols(LazyLibrary& owner, void* handle) : owner_(owner), handle_(handle) {}
    void* find(const char* name);

    LazyLibrary& owner_;
    void* handle_;
  };

  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  const char* soname() const { return soname_; }

 protected:
  // Opens the library and runs `bind` on it, the first time only; true when the library
  // opened and every name `bind` asked for was found.
  template <typename Bind>
  bool load(Bind&& bind) {
    std::call_once(once_, [&] { open_and_bind(bind); });
    return error_.empty();
  }

  // The reason load() failed; empty while it has not or when it succeeded. Set once,
  // inside the call_once, so any thread may read it after load() returned.
  const std::string& reason() const { return error_; }

 private:
  template <typename Bind>
  void open_and_bind(Bind& bind) {
    void* handle = open();
    if (!handle) return;
    Symbols symbols(*this, handle);
    bind(symbols);
    if (!error_.empty()) report();
  }
  void* open();
  void report() const;

  const char* soname_;
  std::once_flag once_;
  std::string error_;
};

// A LazyLibrary with its typed table: `Table` is a struct of function pointers, and
// `bind(symbols, table)` names each of them, e.g. `s(t.init, "foo_init");`.
template <typename Table>
class LazyTable : public LazyLibrary {
 public:
  using Binder = void (*)(Symbols&, Table&);

  LazyTable(const char* soname, Binder bind) : LazyLibrary(soname), bind_(bind) {}

  // The table, every function set; nullptr when the library or a function is missing,
  // with the reason in `why`: "<soname> ..." and the loader's text.
  const Table* get(std::string* why = nullptr) {
    if (load([this](Symbols& s) { bind_(s, table_); })) return &table_;
    if (why) *why = reason();
    return nullptr;
  }

 private:
  Binder bind_;
  Table table_{};
};
