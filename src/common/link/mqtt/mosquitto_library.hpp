// SPDX-License-Identifier: GPL-3.0-or-later
// The broker client library's functions that TovoMQTT calls, opened on the first
// connection to a broker rather than at start: the library brings the TLS stack with it,
// which most sessions never use.
#pragma once

#include <mosquitto.h>

#include <string>

namespace mosquitto_library {

// Its SONAME, fixed at build time.
inline constexpr const char* kSoname = "libmosquitto.so.1";

struct Api {
  decltype(&::mosquitto_lib_init) lib_init;
  decltype(&::mosquitto_lib_cleanup) lib_cleanup;
  decltype(&::mosquitto_new) create;
  decltype(&::mosquitto_destroy) destroy;
  decltype(&::mosquitto_threaded_set) threaded_set;
  decltype(&::mosquitto_username_pw_set) username_pw_set;
  decltype(&::mosquitto_tls_set) tls_set;
  decltype(&::mosquitto_int_option) int_option;
  decltype(&::mosquitto_connect_callback_set) connect_callback_set;
  decltype(&::mosquitto_subscribe_callback_set) subscribe_callback_set;
  decltype(&::mosquitto_message_callback_set) message_callback_set;
  decltype(&::mosquitto_connect) connect;
  decltype(&::mosquitto_disconnect) disconnect;
  decltype(&::mosquitto_loop) loop;
  decltype(&::mosquitto_subscribe) subscribe;
  decltype(&::mosquitto_strerror) strerror;
  decltype(&::mosquitto_connack_string) connack_string;
};

// The functions, the library loaded on the first call (from any thread); nullptr when it
// or one of them is missing, with the reason in `why` (logged once).
const Api* get(std::string* why = nullptr);

}  // namespace mosquitto_library
