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

#include "base/build_info.hpp"
#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "core/session/session_log_schema.hpp"
#include "link/transport/uri_parser.hpp"

namespace sl = session_log;

namespace {

// Appends telemetry records as lines of JSON to the file that start opens. A typical writer checks
// that logging is on, has the catalogue turn its message into an array of values, and passes it to
// State::write, which walks members and values in step and emits one object. The time stamp is
// shared state, so log_time or set_time has to run before a record that needs a new stamp. Output
// stays in the stdio buffer until it fills or until stop, a new start or destruction flushes it.
struct FileClose {
  void operator()(FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};

// One member's value into the object under construction; false when the value is not of
// the member's kind (a writer that disagrees with the catalogue).
bool add_value(JsonBuilder* b, const sl::Member& m, const sl::Value& v) {
  // The value must hold exactly the alternative the catalogue names; an integer is not converted
  // for a Double member. The member name is set only after that match, so a refused value leaves
  // no name without a value in the builder.
  switch (m.json) {
    case sl::Json::Int:
      if (auto* i = std::get_if<int64_t>(&v)) {
        json_builder_set_member_name(b, m.name);
        json_builder_add_int_value(b, *i);
        return true;
      }
      return false;
    case sl::Json::Double:
      if (auto* d = std::get_if<double>(&v)) {
        json_builder_set_member_name(b, m.name);
        // JSON has no NaN or infinity: such a value (a MAVLink float may be NaN) is written
        // as null, which readers take as 0, instead of a token that would spoil the line.
        if (std::isfinite(*d))
          json_builder_add_double_value(b, *d);
        else
          json_builder_add_null_value(b);
        return true;
      }
      return false;
    case sl::Json::String:
      if (auto* s = std::get_if<std::string>(&v)) {
        json_builder_set_member_name(b, m.name);
        json_builder_add_string_value(b, s->c_str());
        return true;
      }
      return false;
    case sl::Json::Bool:
      if (auto* f = std::get_if<bool>(&v)) {
        json_builder_set_member_name(b, m.name);
        json_builder_add_boolean_value(b, *f);
        return true;
      }
      return false;
    case sl::Json::Objects:
      if (auto* list = std::get_if<sl::Objects>(&v)) {
        json_builder_set_member_name(b, m.name);
        json_builder_begin_array(b);
        for (const auto& element : *list) {
          json_builder_begin_object(b);
          // Names and numbers are paired by position, and the shorter list ends the loop, so
          // neither is read past its end.
          for (size_t k = 0; k < m.items.size() && k < element.size(); k++) {
            json_builder_set_member_name(b, m.items[k]);
            json_builder_add_int_value(b, element[k]);
          }
          json_builder_end_object(b);
        }
        json_builder_end_array(b);
        return true;
      }
      return false;
  }
  return false;
}

// The stamp has a resolution of one second, so two starts within the same second get the same
// name, which open_new then tells apart by a suffix.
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
    // Mode "x" makes the test for an existing file and its creation one step, so no file can
    // appear in between and be truncated.
    FILE* f = std::fopen(path.c_str(), "wx");
    // Only a name already taken leads to the next number. With any other error, such as a
    // directory without write permission, further names would not help, so null is returned and
    // `path` keeps the name that failed.
    if (f || errno != EEXIST) return f;
  }
  return nullptr;
}

}  // namespace

struct Logger::State {
  std::unique_ptr<FILE, FileClose> file;
  bool is_logging = false;
  double utime = 0.0;
  int32_t duration = 0;
  std::string path;
  gobj::Ref<JsonGenerator> generator;

  // Both conditions matter: after stop the file is still open but the flag is off.
  bool logging() const { return is_logging && file; }

  // Pretty printing stays off because line breaks inside an object would destroy the format of one
  // record per line.
  void fresh_generator() {
    generator.reset(json_generator_new());
    json_generator_set_pretty(generator.get(), FALSE);
  }

  // One line: the envelope, then every member of the record type that has a value, in
  // catalogue order. `values` holds one value per member.
  void write(const char* type, std::span<const sl::Member> members,
             std::span<const sl::Value> values) {
    // Values are matched to members by index alone, so a record of the wrong length is refused
    // whole rather than written under shifted names.
    TOVO_RETURN_IF_FAIL(values.size() == members.size());
    if (!logging()) return;
    gobj::Ref<JsonBuilder> b{json_builder_new()};
    json_builder_begin_object(b.get());
    json_builder_set_member_name(b.get(), "type");
    json_builder_add_string_value(b.get(), type);
    json_builder_set_member_name(b.get(), "utime");
    json_builder_add_double_value(b.get(), utime);
    for (size_t k = 0; k < members.size(); k++) {
      const sl::Member& m = members[k];
      // A value that was never set leaves its member out of the line altogether; it is not written
      // as null. The null written for a NaN therefore remains distinct from a missing value.
      if (!m.in_log() || std::holds_alternative<std::monostate>(values[k])) continue;
      if (!add_value(b.get(), m, values[k])) check::argument_failed(type, m.name);
    }
    json_builder_end_object(b.get());

    if (!generator) fresh_generator();
    JsonNode* root = json_builder_get_root(b.get());
    json_generator_set_root(generator.get(), root);
    gsize len = 0;
    gobj::Str text{json_generator_to_data(generator.get(), &len)};
    // The generator outlives the record, so its root is cleared to let go of this tree. The unref
    // below gives back the separate reference that json_builder_get_root returned; without it each
    // line would leak its nodes.
    json_generator_set_root(generator.get(), nullptr);
    json_node_unref(root);
    std::fwrite(text.get(), 1, len, file.get());
    std::fputc('\n', file.get());
  }

  // Sharing N between record type and array makes a wrong number of values a compile error. The
  // write_values form has no such protection: its length is checked only at run time.
  template <class R, size_t N>
  void write(const sl::RecordType<R, N>& t, const std::array<sl::Value, N>& values) {
    write(t.type, t.members, values);
  }
  // A record whose writer takes the members' values themselves, in member order.
  template <class R, size_t N>
  void write_values(const sl::RecordType<R, N>& t, std::initializer_list<sl::Value> values) {
    // The span points into the caller's initializer list, which lives only until the calling
    // expression ends, so it must not be stored.
    write(t.type, t.members, std::span<const sl::Value>(values.begin(), values.size()));
  }
};

Logger::Logger() : s_(std::make_unique<State>()) {}

// Closing the file writes what the stream still holds.
Logger::~Logger() = default;

// If no new file can be opened, logging stays off, the previous file is already closed, and
// current_path still names that previous file.
void Logger::start(const std::optional<std::string>& directory) {
  State& st = *s_;
  // The old stream goes to disk before anything else happens to the files.
  st.is_logging = false;
  if (st.file) {
    std::fflush(st.file.get());
    st.file.reset();
  }

  std::string name = "tovo_" + local_stamp();
  std::string base = name;
  if (directory && !directory->empty()) {
    // g_mkdir_with_parents also returns 0 for a directory that already exists. If either test
    // fails, `base` remains the bare name, which puts the log in the working directory.
    if (g_mkdir_with_parents(directory->c_str(), 0755) == 0 &&
        g_file_test(directory->c_str(), G_FILE_TEST_IS_DIR)) {
      gobj::Str p{g_build_filename(directory->c_str(), name.c_str(), nullptr)};
      base = p.get();
    }
  }

  std::string path;
  FILE* f = open_new(base, path);
  if (!f) {
    TovoLog::message("Logger can't open %s\n", path.c_str());
    return;
  }
  st.file.reset(f);
  st.path = path;
  TovoLog::message("Logging to %s\n", path.c_str());
  // The flag goes on before the first record because State::write silently returns without it. The
  // clock is read next, so that the environment record does not carry a stamp left over from an
  // earlier log.
  st.is_logging = true;
  log_time();
  st.fresh_generator();
  st.write(
      sl::kEnvironment,
      sl::values_of(sl::kEnvironment, sl::EnvironmentRecord{get_host_info(), buildinfo::get_build(),
                                                            buildinfo::get_id()}));
}

void Logger::stop() {
  // The flag alone silences the writers; the flush makes what has been logged so far readable
  // while the file stays open.
  s_->is_logging = false;
  if (s_->file) std::fflush(s_->file.get());
}

void Logger::set_time(double utime) { s_->utime = utime; }

double Logger::log_time() {
  // Whole microseconds of the wall clock, as seconds.
  gint64 us = g_get_real_time();
  // Splitting first keeps the division into whole and fractional seconds in integers: 12345678
  // microseconds become 12 + 0.345678 = 12.345678 s.
  double t =
      static_cast<double>(us / G_USEC_PER_SEC) + static_cast<double>(us % G_USEC_PER_SEC) / 1e6;
  s_->utime = t;
  return t;
}

bool Logger::get_is_logging() const { return s_->is_logging; }

int32_t Logger::get_duration() const { return s_->duration; }

std::string Logger::current_path() const { return s_->path; }

std::string Logger::get_host_info(std::string* sysname) {
  return host_info_from("/etc/os-release", sysname);
}

std::string Logger::host_info_from(const std::string& os_release, std::string* sysname) {
  std::string pretty;
  bool have_pretty = false;
  std::ifstream in(os_release);
  std::string line;
  // A file that cannot be opened skips the loop, and the description then starts at the node name.
  while (in && std::getline(in, line)) {
    gchar** parts = g_strsplit(line.c_str(), "=", 0);
    // Exactly two parts are required, so a PRETTY_NAME whose value itself contains '=' is ignored.
    // If several lines qualify, the last one wins.
    if (g_strv_length(parts) == 2 && std::string_view(parts[0]) == "PRETTY_NAME") {
      pretty.clear();
      // Quotes are stripped here and put back below, so that a quoted and an unquoted value give
      // the same text.
      for (const char* c = parts[1]; *c; c++)
        if (*c != '"') pretty += *c;
      have_pretty = true;
    }
    g_strfreev(parts);
  }

  struct utsname u {};
  uname(&u);
  std::string out;
  if (have_pretty) out = "\"" + pretty + "\" on ";
  out += std::string(u.nodename) + " running " + u.sysname + " " + u.release + " " + u.machine;
  if (sysname) *sysname = u.sysname;
  return out;
}

void Logger::fcinfo(const char* mission, const VersInfo* vi, uint32_t capability, uint8_t profile,
                    const char* boxnames, const char* vname, const char* source) {
  TOVO_RETURN_IF_FAIL(vi != nullptr);
  if (!s_->logging()) return;
  // An init record begins with a new generator, as the start of a log does, and the records after
  // it go on using that one.
  s_->fresh_generator();
  sl::InitRecord r;
  if (mission) r.mission = mission;
  r.mwvers = vi->mvers;
  r.mrtype = vi->mrtype;
  r.capability = capability;
  r.fctype = vi->fc_family;
  r.profile = profile;
  // A controller that never named its board or target leaves the member out; the replay
  // then uses its own stand-in.
  r.fcboard = vi->board;
  r.fcname = vi->board_name;
  // A null vname or boxnames leaves the member unset; for the box names this is what makes the
  // replay choose a built-in list.
  if (vname) r.vname = vname;
  if (boxnames) r.boxnames = boxnames;
  if (vi->fc_var) {
    const uint32_t v = vi->fc_vers;
    // One byte per part: 0x070102 gives "070102" as fc_verx and "7.1.2" as fc_vers_str. Bits above
    // the lowest 24 show up in the hex text but not in the dotted one.
    const unsigned major = (v >> 16) & 0xff, minor = (v >> 8) & 0xff, patch = v & 0xff;
    char verx[16], vers[32];
    std::snprintf(verx, sizeof verx, "%06x", v);
    std::snprintf(vers, sizeof vers, "%u.%u.%u", major, minor, patch);
    r.fc_var = *vi->fc_var;
    r.fc_verx = verx;
    r.fc_vers = v;
    r.fc_vers_str = vers;
    r.git_info = vi->fc_git;
  }
  if (source) r.source = uri_parser::redact_password(source);
  s_->write(sl::kInit, sl::values_of(sl::kInit, r));
}

void Logger::armed(bool armed, int64_t duration, uint64_t flags, uint32_t sensors, bool telem) {
  if (!s_->logging()) return;
  // The duration is kept even when it is negative, so get_duration can return -1 while the record
  // itself leaves the member out.
  s_->duration = static_cast<int32_t>(duration);
  sl::ArmedRecord r;
  r.armed = armed;
  if (duration >= 0) r.duration = duration;
  r.flags = static_cast<int64_t>(flags);
  r.sensors = sensors;
  r.telem = telem;
  s_->write(sl::kArmed, sl::values_of(sl::kArmed, r));
}

void Logger::radio(const MSP_RADIO& r) {
  // Testing here, although State::write tests again, saves building the values while logging is
  // off. The other writers follow the same pattern.
  if (s_->logging()) s_->write(sl::kRadio, sl::values_of(sl::kRadio, r));
}

void Logger::analog(const MSP_ANALOG& a) {
  if (s_->logging()) s_->write(sl::kAnalog, sl::values_of(sl::kAnalog, a));
}

void Logger::analog(const MSP_ANALOG& a, uint16_t volts) {
  if (!s_->logging()) return;
  // The voltage member is written as the byte's would be, only from the wider value.
  constexpr int kVbat = 0;  // MSP_ANALOG's first field
  // Found by position, not by address: an address comparison is not a constant expression
  // in every build (the sanitizers' builds refuse it).
  constexpr size_t kAt = [] {
    // Runs at compile time. Without a match it ends at the member count, which the assertion below
    // rejects, so indexing with kAt stays in range.
    size_t i = 0;
    while (i < sl::kAnalog.members.size() && sl::kAnalog.members[i].field != kVbat) ++i;
    return i;
  }();
  static_assert(kAt < sl::kAnalog.members.size(), "the analog record carries the voltage");
  const sl::Member& m = sl::kAnalog.members[kAt];
  auto values = sl::values_of(sl::kAnalog, a);
  // Only the entry in the array is replaced and `a` is untouched. A `volts` of 504 (50.4 V) would
  // not fit the byte, whose limit is 255.
  values[kAt] = sl::detail::logged(m, volts);
  s_->write(sl::kAnalog, values);
}

// Roll and pitch are passed as doubles and heading as an integer, and the catalogue's kinds have
// to agree, because add_value does not convert.
void Logger::attitude(Roll roll, Pitch pitch, Heading heading) {
  if (s_->logging())
    s_->write_values(sl::kAttitude, {roll.degrees, pitch.degrees, heading.degrees});
}

void Logger::altitude(double estalt, double vario) {
  if (s_->logging()) s_->write_values(sl::kAltitude, {estalt, vario});
}

void Logger::status(const MSP_NAV_STATUS& n) {
  if (s_->logging()) s_->write(sl::kStatus, sl::values_of(sl::kStatus, n));
}

void Logger::raw_gps(double lat, double lon, double cse, double spd, int16_t alt, uint8_t fix,
                     uint8_t numsat, uint16_t hdop) {
  // These eight values must follow the catalogue's member order. A missing one is caught by the
  // length check, but two swapped values of the same kind are not.
  if (s_->logging()) s_->write_values(sl::kRawGps, {lat, lon, cse, spd, alt, fix, numsat, hdop});
}

void Logger::comp_gps(int bearing, uint16_t range, uint8_t update) {
  if (s_->logging()) s_->write_values(sl::kCompGps, {bearing, range, update});
}

// The status text is not part of the frame, so it is handed over as an extra value. It is copied
// into a string, so the view need only last for this call.
void Logger::ltm_sframe(const LTM_SFRAME& s, std::string_view status) {
  if (s_->logging())
    s_->write(sl::kLtmSFrame, sl::values_of(sl::kLtmSFrame, s, {std::string(status)}));
}

void Logger::ltm_oframe(const LTM_OFRAME& o) {
  if (s_->logging()) s_->write(sl::kLtmOFrame, sl::values_of(sl::kLtmOFrame, o));
}

void Logger::ltm_xframe(const LTM_XFRAME& x) {
  if (s_->logging()) s_->write(sl::kLtmXFrame, sl::values_of(sl::kLtmXFrame, x));
}

void Logger::gpssvinfo(std::span<const uint8_t> payload) {
  if (!s_->logging()) return;
  unsigned n = payload.empty() ? 0 : payload[0];
  // The empty case is handled apart because size() - 1 would wrap around. For 10 bytes with a
  // count of 5, (10 - 1) / 4 = 2, so two satellites are read.
  const unsigned fits = payload.empty() ? 0 : (payload.size() - 1) / 4;
  if (n > fits) n = fits;
  sl::GpsSvInfoRecord r;
  // The reduced count is logged, so it agrees with the length of the satellites array.
  r.no_sats = n;
  for (unsigned i = 0; i < n; i++) {
    // Entries follow the count byte in steps of four: satellite 1 occupies bytes 5 to 8.
    const uint8_t* p = payload.data() + 1 + 4 * i;
    r.satellites.push_back({p[0], p[1], p[2], p[3]});
  }
  s_->write(sl::kGpsSvInfo, sl::values_of(sl::kGpsSvInfo, r));
}

void Logger::wp_poll(const MSP_WP& w) {
  if (s_->logging()) s_->write(sl::kWpPoll, sl::values_of(sl::kWpPoll, w));
}

// Like the MSP and LTM writers, the MAVLink ones name no fields; which are logged, and under which
// names, is decided by the catalogue entry.
void Logger::mav_heartbeat(const MavMAVLINK_HEARTBEAT& m) {
  if (s_->logging()) s_->write(sl::kMavHeartbeat, sl::values_of(sl::kMavHeartbeat, m));
}

void Logger::mav_sys_status(const MavMAVLINK_SYS_STATUS& m) {
  if (s_->logging()) s_->write(sl::kMavSysStatus, sl::values_of(sl::kMavSysStatus, m));
}

void Logger::mav_gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m) {
  if (s_->logging()) s_->write(sl::kMavGpsRawInt, sl::values_of(sl::kMavGpsRawInt, m));
}

void Logger::mav_attitude(const MavMAVLINK_ATTITUDE& m) {
  if (s_->logging()) s_->write(sl::kMavAttitude, sl::values_of(sl::kMavAttitude, m));
}

void Logger::mav_rc_channels(const MavMAVLINK_RC_CHANNELS& m) {
  if (s_->logging()) s_->write(sl::kMavRcChannels, sl::values_of(sl::kMavRcChannels, m));
}

void Logger::mav_gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m) {
  if (s_->logging()) s_->write(sl::kMavGpsGlobalOrigin, sl::values_of(sl::kMavGpsGlobalOrigin, m));
}

void Logger::mav_vfr_hud(const MavMAVLINK_VFR_HUD& m) {
  if (s_->logging()) s_->write(sl::kMavVfrHud, sl::values_of(sl::kMavVfrHud, m));
}
