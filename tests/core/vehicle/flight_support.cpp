// SPDX-License-Identifier: GPL-3.0-or-later
#include "flight_support.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "base/enum_table.hpp"
#include "test_support.hpp"

namespace flight {

namespace {

// Turns a harness's loop until link and poll state show the wanted progress, and records the
// service's signals as strings that tests match whole or by prefix. Numbers are written in the
// classic locale, so the texts don't depend on the locale of the process. Session logs are read
// back as lines and counted by substring, without parsing JSON.
std::string num(double d) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  // Default precision keeps six significant digits: 50.9530001 gives 50.953, and 1234567 gives
  // 1.23457e+06.
  s << d;
  return s.str();
}

}  // namespace

bool identify(testsupport::CoreHarness& h) {
  auto& st = h.state();
  h.msp().queue_cmd(MSPCmds::IDENT);
  h.core.set_serstate(TOVOSERSTATE::NORMAL);
  if (!h.run_until([&] { return st.link.serstate == TOVOSERSTATE::POLLER; })) return false;
  return cycles(h, 1);
}

bool cycles(testsupport::CoreHarness& h, int n) {
  // Taken before the loop turns, so n counts from this call; >= also accepts a counter that moved
  // by more than one between checks.
  const uint64_t before = h.state().msp.cycle_count;
  return h.run_until([&] { return h.state().msp.cycle_count >= before + n; });
}

void set_key(testsupport::CoreHarness& h, const char* key, const std::string& value) {
  auto gs = h.settings->get_settings();
  // A fatal assertion leaves this function only; the calling test goes on.
  ASSERT_TRUE(gs) << "no settings schema";
  gs->set_string(key, value);
  h.settings->read_settings(key);
}

void ServerSignals::connect(TovoServer& s) {
  // The handlers capture this, so the recorder must stay in place while the service can emit.
  s.signal_home_changed().connect([this](double lat, double lon, int32_t alt) {
    entries_.push_back("home-changed(" + num(lat) + ", " + num(lon) + ", " + num(alt) + ")");
  });
  s.signal_location_changed().connect([this](double lat, double lon, int32_t alt) {
    entries_.push_back("location-changed(" + num(lat) + ", " + num(lon) + ", " + num(alt) + ")");
  });
  s.signal_polar_changed().connect([this](uint32_t r, uint32_t d, uint32_t a) {
    entries_.push_back("polar-changed(" + num(r) + ", " + num(d) + ", " + num(a) + ")");
  });
  s.signal_velocity_changed().connect([this](uint32_t sp, uint32_t c) {
    entries_.push_back("velocity-changed(" + num(sp) + ", " + num(c) + ")");
  });
  s.signal_state_changed().connect([this](TovoServerState st) {
    entries_.push_back("state-changed(" + std::string(enums::find(st)->nick) + ")");
  });
  s.signal_sats_changed().connect([this](uint8_t n, uint8_t fix) {
    // Through double, a uint8_t prints as a number instead of a character.
    entries_.push_back("sats-changed(" + num(n) + ", " + num(fix) + ")");
  });
  s.signal_waypoint_changed().connect(
      [this](int32_t wp) { entries_.push_back("waypoint-changed(" + num(wp) + ")"); });
}

bool ServerSignals::has(std::string_view entry) const {
  for (const auto& e : entries_)
    if (e == entry) return true;
  return false;
}

size_t ServerSignals::count(std::string_view prefix) const {
  size_t n = 0;
  // Searching at position 0 alone makes this a starts-with test that adds 0 or 1.
  for (const auto& e : entries_) n += e.rfind(prefix, 0) == 0;
  return n;
}

std::string ServerSignals::text() const {
  std::string t;
  for (const auto& e : entries_) t += e + "\n";
  return t;
}

std::vector<std::string> session_records(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(testsupport::read_file(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

size_t count(const std::vector<std::string>& records, std::string_view type) {
  // The closing quote keeps "analog" from matching a longer type name.
  const std::string key = "\"type\":\"" + std::string(type) + "\"";
  size_t n = 0;
  for (const auto& r : records) n += r.find(key) != std::string::npos;
  return n;
}

}  // namespace flight
