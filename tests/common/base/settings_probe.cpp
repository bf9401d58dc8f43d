// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the settings store in a process of its own, so tests can give it another
// environment (schema folders, backend) than their own process has:
//   settings-probe require          check the schema, print "ok"
//   settings-probe get <prop>...    read every key, print "<prop>=<value>" per line
//   settings-probe save             read every key, then save_settings()
#include <giomm/init.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "base/tovo_settings.hpp"

namespace {

std::string show(const settings::Value& v) {
  struct Visitor {
    std::string operator()(const std::optional<std::vector<std::string>>& l) const {
      if (!l) return "(none)";
      std::string s = "[";
      for (size_t i = 0; i < l->size(); ++i) s += (i ? "," : "") + (*l)[i];
      return s + "]";
    }
    std::string operator()(const std::optional<std::string>& s) const { return s ? *s : "(none)"; }
    std::string operator()(double d) const {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, r.ptr);
    }
    std::string operator()(uint32_t u) const { return std::to_string(u); }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const Glib::RefPtr<Gio::Settings>& s) const {
      return s ? "(settings)" : "(none)";
    }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace

int main(int argc, char** argv) {
  Gio::init();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "require") {
    TovoSettings::require_schema();
    std::puts("ok");
    return 0;
  }
  auto store = TovoSettings::create();
  store->read_settings();
  if (mode == "save") {
    store->save_settings();
    return 0;
  }
  if (mode == "get") {
    for (int i = 2; i < argc; ++i) {
      auto v = store->get_property_value(argv[i]);
      std::printf("%s=%s\n", argv[i], v ? show(*v).c_str() : "(unknown)");
    }
    return 0;
  }
  std::fprintf(stderr, "usage: settings-probe require | get <property>... | save\n");
  return 2;
}
