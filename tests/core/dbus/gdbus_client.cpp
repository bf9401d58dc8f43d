// SPDX-License-Identifier: GPL-3.0-or-later
#include "gdbus_client.hpp"

#include <glib.h>

namespace dbustest {

std::vector<std::string> gdbus(const testsupport::PrivateBus& bus, const std::string& command,
                               const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {
      TOVO_GDBUS,         command,         "--address",        bus.address(), "--dest",
      "org.tovokit.tovo", "--object-path", "/org/tovokit/tovo"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

std::vector<std::string> gdbus_call(const testsupport::PrivateBus& bus, const std::string& method,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> extra = {
      "--method", method.find('.') == std::string::npos ? "org.tovokit.tovo." + method : method};
  extra.insert(extra.end(), args.begin(), args.end());
  return gdbus(bus, "call", extra);
}

std::string variant_text(const std::string& s) {
  GVariant* v = g_variant_ref_sink(g_variant_new_string(s.c_str()));
  gchar* text = g_variant_print(v, FALSE);
  std::string out(text);
  g_free(text);
  g_variant_unref(v);
  return out;
}

}  // namespace dbustest
