// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/logger.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <json-glib/json-glib.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "base/build_info.hpp"
#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "link/transport/uri_parser.hpp"

namespace {

struct FileClose {
  void operator()(FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};

struct State {
  std::unique_ptr<FILE, FileClose> file;
  bool is_logging = false;
  double utime = 0.0;
  int32_t duration = 0;
  std::string path;
  gobj::Ref<JsonGenerator> generator;
};

State& state() {
  static State s;
  return s;
}

void fresh_generator() {
  state().generator.reset(json_generator_new());
  json_generator_set_pretty(state().generator.get(), FALSE);
}

// One record under construction: the envelope first, then the members in the order they
// are added. Written only while logging.
class Record {
 public:
  explicit Record(const char* type) : b_(json_builder_new()) {
    json_builder_begin_object(b_.get());
    str("type", type);
    dbl("utime", state().utime);
  }

  Record& str(const char* key, std::string_view v) {
    json_builder_set_member_name(b_.get(), key);
    std::string s(v);
    json_builder_add_string_value(b_.get(), s.c_str());
    return *this;
  }
  Record& num(const char* key, int64_t v) {
    json_builder_set_member_name(b_.get(), key);
    json_builder_add_int_value(b_.get(), v);
    return *this;
  }
  // JSON has no NaN or infinity: such a value (a MAVLink float may be NaN) is written as
  // null, which readers take as 0, instead of a token that would spoil the whole line.
  Record& dbl(const char* key, double v) {
    json_builder_set_member_name(b_.get(), key);
    if (std::isfinite(v))
      json_builder_add_double_value(b_.get(), v);
    else
      json_builder_add_null_value(b_.get());
    return *this;
  }
  Record& boolean(const char* key, bool v) {
    json_builder_set_member_name(b_.get(), key);
    json_builder_add_boolean_value(b_.get(), v);
    return *this;
  }
  JsonBuilder* builder() { return b_.get(); }

  void write() {
    json_builder_end_object(b_.get());
    State& st = state();
    if (!st.is_logging || !st.file) return;
    if (!st.generator) fresh_generator();
    JsonNode* root = json_builder_get_root(b_.get());
    json_generator_set_root(st.generator.get(), root);
    gsize len = 0;
    gobj::Str text{json_generator_to_data(st.generator.get(), &len)};
    json_generator_set_root(st.generator.get(), nullptr);
    json_node_unref(root);
    std::fwrite(text.get(), 1, len, st.file.get());
    std::fputc('\n', st.file.get());
  }

 private:
  gobj::Ref<JsonBuilder> b_;
};

bool logging() { return state().is_logging && state().file; }

std::string local_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%F_%H%M%S", &tm);
  return buf;
}

// Opens a file that does not exist yet: base.log, else base_1.log, base_2.log...
FILE* open_new(const std::string& base, std::string& path) {
  for (int n = 0; n < 10000; n++) {
    path = n == 0 ? base + ".log" : base + "_" + std::to_string(n) + ".log";
    FILE* f = std::fopen(path.c_str(), "wx");
    if (f || errno != EEXIST) return f;
  }
  return nullptr;
}

}  // namespace

void Logger::start(const std::optional<std::string>& directory) {
  State& st = state();
  // The old stream goes to disk before anything else happens to the files.
  st.is_logging = false;
  if (st.file) {
    std::fflush(st.file.get());
    st.file.reset();
  }

  std::string name = "tovo_" + local_stamp();
  std::string base = name;
  if (directory && !directory->empty()) {
    if (g_mkdir_with_parents(directory->c_str(), 0755) == 0 &&
        g_file_test(directory->c_str(), G_FILE_TEST_IS_DIR)) {
      gobj::Str p{g_build_filename(directory->c_str(), name.c_str(), nullptr)};
      base = p.get();
    }
  }

  std::string path;
  FILE* f = open_new(base, path);
  if (!f) {
    TOVOLog::message("Logger can't open %s\n", path.c_str());
    return;
  }
  st.file.reset(f);
  st.path = path;
  TOVOLog::message("Logging to %s\n", path.c_str());
  st.is_logging = true;
  log_time();
  fresh_generator();
  Record("environment")
      .str("host", get_host_info())
      .str("tovoinfo", buildinfo::get_build())
      .str("tovoid", buildinfo::get_id())
      .write();
}

void Logger::stop() {
  State& st = state();
  st.is_logging = false;
  if (st.file) std::fflush(st.file.get());
}

double Logger::log_time() {
  // Whole microseconds of the wall clock, as seconds.
  gint64 us = g_get_real_time();
  double t = static_cast<double>(us / G_USEC_PER_SEC) +
             static_cast<double>(us % G_USEC_PER_SEC) / 1e6;
  state().utime = t;
  return t;
}

bool Logger::get_is_logging() { return state().is_logging; }

int32_t Logger::get_duration() { return state().duration; }

std::string Logger::current_path() { return state().path; }

std::string Logger::get_host_info(std::string* sysname) {
  return host_info_from("/etc/os-release", sysname);
}

std::string Logger::host_info_from(const std::string& os_release, std::string* sysname) {
  std::string pretty;
  bool have_pretty = false;
  std::ifstream in(os_release);
  std::string line;
  while (in && std::getline(in, line)) {
    gchar** parts = g_strsplit(line.c_str(), "=", 0);
    if (g_strv_length(parts) == 2 && std::string_view(parts[0]) == "PRETTY_NAME") {
      pretty.clear();
      for (const char* c = parts[1]; *c; c++)
        if (*c != '"') pretty += *c;
      have_pretty = true;
    }
    g_strfreev(parts);
  }

  struct utsname u{};
  uname(&u);
  std::string out;
  if (have_pretty) out = "\"" + pretty + "\" on ";
  out += std::string(u.nodename) + " running " + u.sysname + " " + u.release + " " + u.machine;
  if (sysname) *sysname = u.sysname;
  return out;
}

void Logger::fcinfo(const char* mission, const VersInfo* vi, uint32_t capability,
                    uint8_t profile, const char* boxnames, const char* vname,
                    const char* source) {
  TOVO_RETURN_IF_FAIL(vi != nullptr);
  if (!logging()) return;
  fresh_generator();
  Record r("init");
  if (mission) r.str("mission", mission);
  r.num("mwvers", vi->mvers)
      .num("mrtype", vi->mrtype)
      .num("capability", capability)
      .num("fctype", vi->fc_family)
      .num("profile", profile);
  // A controller that never named its board or target leaves the member out; the replay
  // then uses its own stand-in.
  if (vi->board) r.str("fcboard", *vi->board);
  if (vi->board_name) r.str("fcname", *vi->board_name);
  if (vname) r.str("vname", vname);
  if (boxnames) r.str("boxnames", boxnames);
  if (vi->fc_var) {
    const uint32_t v = vi->fc_vers;
    const unsigned major = (v >> 16) & 0xff, minor = (v >> 8) & 0xff, patch = v & 0xff;
    char verx[16], vers[32];
    std::snprintf(verx, sizeof verx, "%06x", v);
    std::snprintf(vers, sizeof vers, "%u.%u.%u", major, minor, patch);
    r.str("fc_var", *vi->fc_var).str("fc_verx", verx).num("fc_vers", v).str("fc_vers_str", vers);
    if (vi->fc_git) r.str("git_info", *vi->fc_git);
  }
  if (source) r.str("source", uri_parser::redact_password(source));
  r.write();
}

void Logger::armed(bool armed, int64_t duration, uint64_t flags, uint32_t sensors, bool telem) {
  if (!logging()) return;
  state().duration = static_cast<int32_t>(duration);
  Record r("armed");
  r.boolean("armed", armed);
  if (duration >= 0) r.num("duration", duration);
  r.num("flags", static_cast<int64_t>(flags)).num("sensors", sensors).boolean("telem", telem);
  r.write();
}

void Logger::radio(const MSP_RADIO& r) {
  if (!logging()) return;
  Record("radio")
      .num("rxerrors", r.rxerrors)
      .num("fixed_errors", r.fixed_errors)
      .num("localrssi", r.localrssi)
      .num("remrssi", r.remrssi)
      .num("txbuf", r.txbuf)
      .num("noise", r.noise)
      .num("remnoise", r.remnoise)
      .write();
}

void Logger::analog(const MSP_ANALOG& a) {
  if (!logging()) return;
  Record("analog")
      .dbl("voltage", a.vbat / 10.0)
      .num("power", a.powermetersum)
      .num("rssi", a.rssi)
      .num("amps", static_cast<uint16_t>(a.amps))
      .write();
}

void Logger::attitude(Roll roll, Pitch pitch, Heading heading) {
  if (!logging()) return;
  Record("attitude")
      .dbl("angx", roll.degrees)
      .dbl("angy", pitch.degrees)
      .num("heading", heading.degrees)
      .write();
}

void Logger::altitude(double estalt, double vario) {
  if (!logging()) return;
  Record("altitude").dbl("estalt", estalt).dbl("vario", vario).write();
}

void Logger::status(const MSP_NAV_STATUS& n) {
  if (!logging()) return;
  Record("status")
      .num("gps_mode", n.gps_mode)
      .num("nav_mode", n.nav_state)
      .num("action", n.action)
      .num("wp_number", n.wp_number)
      .num("nav_error", n.nav_error)
      .num("target_bearing", static_cast<uint16_t>(n.target_bearing))
      .write();
}

void Logger::raw_gps(double lat, double lon, double cse, double spd, int16_t alt, uint8_t fix,
                     uint8_t numsat, uint16_t hdop) {
  if (!logging()) return;
  Record("raw_gps")
      .dbl("lat", lat)
      .dbl("lon", lon)
      .dbl("cse", cse)
      .dbl("spd", spd)
      .num("alt", alt)
      .num("fix", fix)
      .num("numsat", numsat)
      .num("hdop", hdop)
      .write();
}

void Logger::comp_gps(int bearing, uint16_t range, uint8_t update) {
  if (!logging()) return;
  Record("comp_gps").num("bearing", bearing).num("range", range).num("update", update).write();
}

void Logger::ltm_sframe(const LTM_SFRAME& s, std::string_view status) {
  if (!logging()) return;
  Record("ltm_raw_sframe")
      .num("vbat", s.vbat)
      .num("vcurr", s.vcurr)
      .num("rssi", s.rssi)
      .num("airspeed", s.airspeed)
      .num("flags", s.flags)
      .str("status", status)
      .write();
}

void Logger::ltm_oframe(const LTM_OFRAME& o) {
  if (!logging()) return;
  Record("ltm_raw_oframe").num("lat", o.lat).num("lon", o.lon).num("fix", o.fix).write();
}

void Logger::ltm_xframe(const LTM_XFRAME& x) {
  if (!logging()) return;
  Record("ltm_xframe")
      .num("hdop", x.hdop)
      .num("sensorok", x.hw_status)
      .num("count", x.x_counter)
      .num("reason", x.disarm_reason)
      .write();
}

void Logger::gpssvinfo(std::span<const uint8_t> payload) {
  if (!logging()) return;
  unsigned n = payload.empty() ? 0 : payload[0];
  const unsigned fits = payload.empty() ? 0 : (payload.size() - 1) / 4;
  if (n > fits) n = fits;
  Record r("gpssvinfo");
  r.num("no_sats", n);
  JsonBuilder* b = r.builder();
  json_builder_set_member_name(b, "satellites");
  json_builder_begin_array(b);
  for (unsigned i = 0; i < n; i++) {
    const uint8_t* p = payload.data() + 1 + 4 * i;
    json_builder_begin_object(b);
    const char* keys[] = {"channel", "svid", "quality", "cno"};
    for (int k = 0; k < 4; k++) {
      json_builder_set_member_name(b, keys[k]);
      json_builder_add_int_value(b, p[k]);
    }
    json_builder_end_object(b);
  }
  json_builder_end_array(b);
  r.write();
}

void Logger::wp_poll(const MSP_WP& w) {
  if (!logging()) return;
  Record("wp_poll")
      .num("wp_no", w.wp_no)
      .dbl("wp_lat", w.lat / 10000000.0)
      .dbl("wp_lon", w.lon / 10000000.0)
      .dbl("wp_alt", w.alt / 100.0)
      .write();
}

void Logger::mav_heartbeat(const MavMAVLINK_HEARTBEAT& m) {
  if (!logging()) return;
  Record("mavlink_heartbeat")
      .num("custom_mode", m.custom_mode)
      .num("mavtype", m.type)
      .num("autopilot", m.autopilot)
      .num("base_mode", m.base_mode)
      .num("system_status", m.system_status)
      .num("mavlink_version", m.mavlink_version)
      .write();
}

void Logger::mav_sys_status(const MavMAVLINK_SYS_STATUS& m) {
  if (!logging()) return;
  Record("mavlink_sys_status")
      .num("onboard_control_sensors_present", m.onboard_control_sensors_present)
      .num("onboard_control_sensors_enabled", m.onboard_control_sensors_enabled)
      .num("onboard_control_sensors_health", m.onboard_control_sensors_health)
      .num("load", m.load)
      .num("voltage_battery", m.voltage_battery)
      .num("current_battery", m.current_battery)
      .num("drop_rate_comm", m.drop_rate_comm)
      .num("errors_comm", m.errors_comm)
      .num("errors_count1", m.errors_count1)
      .num("errors_count2", m.errors_count2)
      .num("errors_count3", m.errors_count3)
      .num("errors_count4", m.errors_count4)
      .num("battery_remaining", m.battery_remaining)
      .write();
}

void Logger::mav_gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m) {
  if (!logging()) return;
  Record("mavlink_gps_raw_int")
      .num("time_usec", static_cast<int64_t>(m.time_usec))
      .num("lat", m.lat)
      .num("lon", m.lon)
      .num("alt", m.alt)
      .num("eph", m.eph)
      .num("epv", m.epv)
      .num("vel", m.vel)
      .num("cog", m.cog)
      .num("fix_type", m.fix_type)
      .num("satellites_visible", m.satellites_visible)
      .write();
}

void Logger::mav_attitude(const MavMAVLINK_ATTITUDE& m) {
  if (!logging()) return;
  Record("mavlink_attitude")
      .num("time_boot_ms", m.time_boot_ms)
      .dbl("roll", m.roll)
      .dbl("pitch", m.pitch)
      .dbl("yaw", m.yaw)
      .dbl("rollspeed", m.rollspeed)
      .dbl("pitchspeed", m.pitchspeed)
      .dbl("yawspeed", m.yawspeed)
      .write();
}

void Logger::mav_rc_channels(const MavMAVLINK_RC_CHANNELS& m) {
  if (!logging()) return;
  Record("mavlink_rc_channels")
      .num("time_boot_ms", m.time_boot_ms)
      .num("chan1_raw", m.chan1_raw)
      .num("chan2_raw", m.chan2_raw)
      .num("chan3_raw", m.chan3_raw)
      .num("chan4_raw", m.chan4_raw)
      .num("chan5_raw", m.chan5_raw)
      .num("chan6_raw", m.chan6_raw)
      .num("chan7_raw", m.chan7_raw)
      .num("chan8_raw", m.chan8_raw)
      .num("port", m.port)
      .num("rssi", m.rssi)
      .write();
}

void Logger::mav_gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m) {
  if (!logging()) return;
  Record("mavlink_gps_global_origin")
      .num("latitude", m.latitude)
      .num("longitude", m.longitude)
      .num("altitude", m.altitude)
      .write();
}

void Logger::mav_vfr_hud(const MavMAVLINK_VFR_HUD& m) {
  if (!logging()) return;
  Record("mavlink_vfr_hud")
      .dbl("airspeed", m.airspeed)
      .dbl("groundspeed", m.groundspeed)
      .dbl("alt", m.alt)
      .dbl("climb", m.climb)
      .num("heading", m.heading)
      .num("throttle", m.throttle)
      .write();
}
