// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/mqtt/mosquitto_library.hpp"

#include "base/lazy_library.hpp"

namespace mosquitto_library {

namespace {

// Pairs each table field with the exported name it is looked up by. The names are plain strings,
// so the compiler cannot notice a misspelt one; it shows only once the library is opened. A
// function added to Api needs its line here too.
void bind(LazyLibrary::Symbols& s, Api& t) {
  s(t.lib_init, "mosquitto_lib_init");
  s(t.lib_cleanup, "mosquitto_lib_cleanup");
  s(t.create, "mosquitto_new");
  s(t.destroy, "mosquitto_destroy");
  s(t.threaded_set, "mosquitto_threaded_set");
  s(t.username_pw_set, "mosquitto_username_pw_set");
  s(t.tls_set, "mosquitto_tls_set");
  s(t.int_option, "mosquitto_int_option");
  s(t.connect_callback_set, "mosquitto_connect_callback_set");
  s(t.subscribe_callback_set, "mosquitto_subscribe_callback_set");
  s(t.message_callback_set, "mosquitto_message_callback_set");
  s(t.connect, "mosquitto_connect");
  s(t.disconnect, "mosquitto_disconnect");
  s(t.loop, "mosquitto_loop");
  s(t.subscribe, "mosquitto_subscribe");
  s(t.strerror, "mosquitto_strerror");
  s(t.connack_string, "mosquitto_connack_string");
}

}  // namespace

const Api* get(std::string* why) {
  // A function-local static is built once, even when threads race to the first call, so all
  // callers share one table.
  static LazyTable<Api> library(kSoname, &bind);
  return library.get(why);
}

}  // namespace mosquitto_library
