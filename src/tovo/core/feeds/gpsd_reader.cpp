// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feeds/gpsd_reader.hpp"

#include <glibmm/main.h>
#include <json-glib/json-glib.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"
#include "core/feeds/feed_signals.hpp"

namespace {

// A member that holds a number (integers and reals alike), else std::nullopt.
std::optional<double> number_member(JsonObject* object, const char* name) {
  JsonNode* node = json_object_get_member(object, name);
  // An absent member gives a null node, and an array or object holds no plain value. A number
  // written as a string fails the type test below, so "3" in quotes is not taken.
  if (!node || !JSON_NODE_HOLDS_VALUE(node)) return std::nullopt;
  const GType type = json_node_get_value_type(node);
  if (type != G_TYPE_INT64 && type != G_TYPE_DOUBLE) return std::nullopt;
  const double v = json_node_get_double(node);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// A number truncated to a whole int32, else std::nullopt (so no value can overflow).
std::optional<int32_t> whole_member(JsonObject* object, const char* name) {
  const auto v = number_member(object, name);
  if (!v) return std::nullopt;
  const double t = std::trunc(*v);
  // Both int32 limits are exact as doubles, and the fraction is already gone, so 2147483647.9
  // still passes while 2147483648 does not.
  if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(t);
}

std::string without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

// Lines and the end of the connection both leave through result_, with nullopt marking the end.
// The slots hold this, so the reader must stay at one address; it cannot be copied.
GpsdReader::GpsdReader(uint16_t port) : port_(port) {
  feed_.signal_line().connect(
      [this](const std::string& line) { feed_signals::emit(result_, line); });
  feed_.signal_end().connect([this](const std::string& error) {
    // Logged before the emission, because a handler may destroy the reader.
    if (!error.empty()) TovoLog::message("IOChannelError: %s\n", error.c_str());
    feed_signals::emit(result_, std::nullopt);
  });
}

// A pending idle call holds this, and a sigc::connection does not disconnect on its own, so
// without this line the call could run on a destroyed reader.
GpsdReader::~GpsdReader() { idle_.disconnect(); }

std::unique_ptr<GpsdReader> GpsdReader::create(uint16_t port) {
  return std::make_unique<GpsdReader>(port);
}

void GpsdReader::read_gps(sigc::slot<void(bool)> done) {
  // Drops a failure report still waiting from an earlier call, so that attempt's done slot is not
  // called after a new one has begun.
  idle_.disconnect();
  std::optional<std::string> host;
  if (tovo_conf) host = tovo_conf->get_gpsdhost();
  if (!host || host->empty()) {
    // Without this an earlier connection could go on delivering lines after the attempt was
    // reported as failed.
    feed_.close();
    // Failures reach the caller from the main loop, as they do for an unknown host.
    idle_ = Glib::signal_idle().connect([this, done]() {
      on_done(LineFeed::Outcome::FAILED, "no gpsd host is set", done);
      return false;
    });
    return;
  }
  feed_.open(*host, port_, std::string(watch_request),
             [this, done](LineFeed::Outcome outcome, const std::string& error) {
               on_done(outcome, error, done);
             });
}

void GpsdReader::on_done(LineFeed::Outcome outcome, const std::string& error,
                         const sigc::slot<void(bool)>& done) {
  // done may refer into a closure owned by the reader. The copy on the stack keeps the slot alive
  // if a handler of result_ destroys the reader or starts another read.
  const sigc::slot<void(bool)> callback = done;
  if (outcome == LineFeed::Outcome::CONNECTED) {
    if (debug_) TovoLog::message("GCSLOC: Connected to gpsd\n");
    if (callback) callback(true);
    return;
  }
  if (debug_) TovoLog::message("GPSLOC: gpsd connection %s\n", error.c_str());
  // A handler of the result may destroy the reader: nothing of it is touched afterwards.
  feed_signals::emit(result_, std::nullopt);
  if (callback) callback(false);
}

// Fields are taken once per clock second, tracked in last_second_, which starts at -1 so that the
// first readable time is accepted. Of two reports at 12.0 and 12.5 seconds, the first gives all
// its fields and the second only TIME. Lines that are no JSON object or no TPV report return an
// empty mask.
GpsdReader::GpsdData GpsdReader::gpsd_parse(std::string_view line) {
  GpsdData fix;
  gobj::Ref<JsonParser> parser{json_parser_new()};
  if (!json_parser_load_from_data(parser.get(), line.data(), static_cast<gssize>(line.size()),
                                  nullptr))
    return fix;
  JsonNode* root = json_parser_get_root(parser.get());
  if (!root || !JSON_NODE_HOLDS_OBJECT(root)) return fix;
  JsonObject* object = json_node_get_object(root);
  const char* cls = json_object_get_string_member_with_default(object, "class", nullptr);
  if (!cls || std::string_view(cls) != "TPV") return fix;

  JsonNode* time = json_object_get_member(object, "time");
  if (time && JSON_NODE_HOLDS_VALUE(time) && json_node_get_value_type(time) == G_TYPE_STRING) {
    // Copied into the fix, since the text belongs to the parser, which is released on return.
    fix.time = json_node_get_string(time);
    fix.set(Mask::TIME);
    // UTC applies only when the text names no zone of its own.
    GTimeZone* zone = g_time_zone_new_utc();
    GDateTime* when = g_date_time_new_from_iso8601(fix.time.c_str(), zone);
    g_time_zone_unref(zone);
    // An unreadable time counts as the same second: nothing but the text is taken.
    const int second = when ? g_date_time_get_second(when) : last_second_;
    if (when) g_date_time_unref(when);
    if (second != last_second_) {
      // The range is checked before narrowing, as 256 would wrap to 0 in a uint8_t. A rejected
      // mode leaves the FIX bit unset, and the other fields are still read.
      if (const auto mode = whole_member(object, "mode"); mode && *mode >= 0 && *mode <= 255) {
        fix.mode = static_cast<uint8_t>(*mode);
        fix.set(Mask::FIX);
      }
      if (const auto lat = number_member(object, "lat")) {
        fix.lat = *lat;
        fix.set(Mask::LAT);
      }
      if (const auto lon = number_member(object, "lon")) {
        fix.lon = *lon;
        fix.set(Mask::LON);
      }
      if (const auto alt = whole_member(object, "alt")) {
        fix.alt = *alt;
        fix.set(Mask::ALT);
      }
      if (const auto track = whole_member(object, "track")) {
        fix.track = *track;
        fix.set(Mask::CSE);
      }
      if (const auto speed = whole_member(object, "speed")) {
        fix.speed = *speed;
        fix.set(Mask::SPD);
      }
      // The second counts as used even if the report held nothing but its time, so a later report
      // in that second adds no position.
      last_second_ = second;
    }
  }

  if (debug_) {
    // Lines of other classes and unreadable ones also come here without TIME and are logged whole.
    // A report in an already used second has mode 0, so it is logged as its time and 0.
    if (!fix.has(Mask::TIME))
      TovoLog::message("GCSLOC: %s\n", without_line_end(line).c_str());
    else if (fix.mode == 3)
      TovoLog::message("GCSLOC: %s %.6f %.6f\n", fix.time.c_str(), fix.lat, fix.lon);
    else
      TovoLog::message("GCSLOC: %s %d\n", fix.time.c_str(), int{fix.mode});
  }
  return fix;
}
