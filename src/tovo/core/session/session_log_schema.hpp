// SPDX-License-Identifier: GPL-3.0-or-later
// The session log's record catalogue: every record type of the log, described once.
//
// A log line is one JSON object: "type" and "utime", then the record's own members. Each
// entry of the catalogue gives the record's name in the log, its members in file order with
// their JSON kinds, the record whose fields they carry and how the replay turns the record
// back into frames. For a record that is one frame that record is the wire record of
// link/protocol, whose field list gives the wire order; the other types (environment,
// identification, arming state, satellites) carry a log-side record with a field list of
// the same shape. Logger writes a record by walking the members (values_of); ReplayFramer
// rebuilds the record by walking its field list against the same members (read). The
// names, kinds and order are a file format: changing an entry changes every log written
// from then on and how the logs already written replay.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/session/session_log_record.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/sede.hpp"

namespace session_log {

// How a member is written in the JSON object.
enum class Json : uint8_t {
  Int,
  Double,  // a non-finite value is written as null
  String,
  Bool,
  Objects,  // an array of objects of integer members (Member::items)
};

// How a member's value relates to the field it carries.
enum class Unit : uint8_t {
  // The field's value; a float field is written as a double.
  Same,
  // The field divided by `scale`; replayed as the nearest integer of value × scale.
  Scaled,
  // As Scaled; logs stamped before kVarioChange used kOldVarioScale.
  Vario,
  // A signed field written as its unsigned bits.
  Unsigned,
  // As Unsigned; the replay takes the integer part of whatever number it reads.
  UnsignedWhole,
  // 0 to 359 in the log, signed on the wire: above 180 the field holds value - 360.
  Degrees,
  // Not in the log; the replay puts `fixed` into the field.
  Fixed,
};

// What the replay makes of a record. Every record, whatever its kind, is paced and counted
// for the elapsed time.
enum class Replay : uint8_t {
  None,
  Frame,           // one frame (`cmd`): the wire record rebuilt from the members
  Status,          // the status frame (`cmd`) of the arming state, built by ReplayFramer
  Identification,  // the identification frames, once, for the first such record
};

// Logs stamped before this time (2021-01-16 14:33:38 UTC) stored the vertical speed in
// decimetres per second.
inline constexpr double kVarioChange = 1610807618.0;
inline constexpr double kOldVarioScale = 10;

inline constexpr int kNoField = -1;

struct Member {
  const char* name = "";  // the JSON member; empty for a Fixed field
  Json json = Json::Int;
  bool optional = false;  // may be missing: the reader tells its absence apart, and the
                          // writer leaves the member out when the value is unknown
  int field = kNoField;   // position in the record's field list; none for a value that
                          // only the writer's caller has (ltm_raw_sframe's "status")
  Unit unit = Unit::Same;
  double scale = 1;
  int64_t fixed = 0;
  std::span<const char* const> items = {};  // Json::Objects: the members of each element

  constexpr bool in_log() const { return name[0] != '\0'; }
};

// A member of a record type that carries fields of `R`; members that carry no field fit
// any record type.
template <class R>
struct MemberOf {
  Member m;
  consteval MemberOf(Member unbound) : m(unbound) {
    if (m.field != kNoField) throw "a member that carries a field names it through its helper";
  }
  consteval MemberOf(Member bound, R*) : m(bound) {}
};

// A value as the writer takes it; std::monostate for an unknown optional value.
using Objects = std::vector<std::vector<int64_t>>;
using Value = std::variant<std::monostate, int64_t, double, std::string, bool, Objects>;

// ---- the log-side records of the types that are not one frame ----
//
// Their texts are std::optional<std::string>: the catalogue builds each record at compile
// time to find the positions of its fields, and an empty optional holds no string.

struct EnvironmentRecord {
  std::optional<std::string> host;
  std::optional<std::string> tovoinfo;
  std::optional<std::string> tovoid;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.host);
    f(s.tovoinfo);
    f(s.tovoid);
  }
};

// An optional field is one whose absence the replay tells apart (it takes a stand-in, or
// keeps the value it had), whether or not the writer always writes it.
struct InitRecord {
  std::optional<std::string> mission;
  int64_t mwvers = 0;
  int64_t mrtype = 0;
  int64_t capability = 0;
  std::optional<int64_t> fctype;
  std::optional<int64_t> profile;
  std::optional<std::string> fcboard;
  std::optional<std::string> fcname;
  std::optional<std::string> vname;
  std::optional<std::string> boxnames;
  std::optional<std::string> fc_var;
  std::optional<std::string> fc_verx;
  std::optional<int64_t> fc_vers;
  std::optional<std::string> fc_vers_str;
  std::optional<std::string> git_info;
  std::optional<std::string> source;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.mission);
    f(s.mwvers);
    f(s.mrtype);
    f(s.capability);
    f(s.fctype);
    f(s.profile);
    f(s.fcboard);
    f(s.fcname);
    f(s.vname);
    f(s.boxnames);
    f(s.fc_var);
    f(s.fc_verx);
    f(s.fc_vers);
    f(s.fc_vers_str);
    f(s.git_info);
    f(s.source);
  }
};

struct ArmedRecord {
  bool armed = false;
  std::optional<int64_t> duration;
  std::optional<int64_t> flags;
  std::optional<int64_t> sensors;
  std::optional<bool> telem;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.armed);
    f(s.duration);
    f(s.flags);
    f(s.sensors);
    f(s.telem);
  }
};

struct GpsSvInfoRecord {
  int64_t no_sats = 0;
  Objects satellites;  // channel, svid, quality, cno of each satellite
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.no_sats);
    f(s.satellites);
  }
};

// ---- building the entries ----

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
inline constexpr bool is_optional = IsOptional<T>::value;

template <class T>
struct Plain {
  using type = T;
};
template <class T>
struct Plain<std::optional<T>> {
  using type = T;
};
template <class T>
using plain_t = typename Plain<T>::type;

// The position of field `p` in R's field list, found by walking the list at compile time.
template <class R, class T>
consteval int field_index(T R::*p) {
  R r{};
  int i = 0, at = kNoField;
  R::fields(r, [&](auto& f) {
    if constexpr (std::same_as<std::remove_cvref_t<decltype(f)>, T>) {
      if (&f == &(r.*p)) at = i;
    }
    ++i;
  });
  if (at == kNoField) throw "not a field of the record's field list";
  return at;
}

template <class R, class T>
consteval MemberOf<R> bound(Member m, T R::*p) {
  m.field = field_index(p);
  m.optional = is_optional<T>;
  return MemberOf<R>(m, nullptr);
}

}  // namespace detail

// An integer member.
template <class R, class T>
consteval MemberOf<R> integer(const char* name, T R::*field, Unit unit = Unit::Same) {
  static_assert(std::integral<detail::plain_t<T>> && !std::same_as<detail::plain_t<T>, bool>);
  if (unit == Unit::Scaled || unit == Unit::Vario || unit == Unit::Fixed)
    throw "an integer member keeps its field's scale";
  return detail::bound(Member{.name = name, .json = Json::Int, .unit = unit}, field);
}

// A number member: a float field as it is, an integer field divided by `scale`.
template <class R, class T>
consteval MemberOf<R> number(const char* name, T R::*field, double scale = 1) {
  const Unit unit = std::floating_point<T> ? Unit::Same : Unit::Scaled;
  if (std::floating_point<T> && scale != 1) throw "a float field is logged as it is";
  return detail::bound(Member{.name = name, .json = Json::Double, .unit = unit, .scale = scale},
                       field);
}

// The vertical speed: a number member whose scale older logs had otherwise.
template <class R, class T>
consteval MemberOf<R> vario(const char* name, T R::*field, double scale) {
  static_assert(std::integral<T>);
  return detail::bound(
      Member{.name = name, .json = Json::Double, .unit = Unit::Vario, .scale = scale}, field);
}

template <class R, class T>
consteval MemberOf<R> text(const char* name, T R::*field) {
  static_assert(std::same_as<detail::plain_t<T>, std::string>);
  return detail::bound(Member{.name = name, .json = Json::String}, field);
}

// A text that no field carries: the writer's caller gives it.
consteval Member text(const char* name) { return Member{.name = name, .json = Json::String}; }

template <class R, class T>
consteval MemberOf<R> flag(const char* name, T R::*field) {
  static_assert(std::same_as<detail::plain_t<T>, bool>);
  return detail::bound(Member{.name = name, .json = Json::Bool}, field);
}

template <class R>
consteval MemberOf<R> objects(const char* name, Objects R::*field,
                              std::span<const char* const> items) {
  return detail::bound(Member{.name = name, .json = Json::Objects, .items = items}, field);
}

// A wire field the log does not keep, replayed with a constant.
template <class R, class T>
consteval MemberOf<R> fixed(T R::*field, int64_t value) {
  static_assert(std::integral<T>);
  return detail::bound(Member{.unit = Unit::Fixed, .fixed = value}, field);
}

struct Replays {
  Replay how = Replay::None;
  MSPCmds cmd{};
  bool telemetry = false;  // the record marks the log as LTM or MAVLink telemetry
};
inline constexpr Replays kNotReplayed{};
consteval Replays as_frame(MSPCmds cmd) { return {Replay::Frame, cmd, false}; }
consteval Replays as_telemetry(MSPCmds cmd) { return {Replay::Frame, cmd, true}; }

// One record type: `R` is the record whose fields the members carry.
template <class R, size_t N>
struct RecordType {
  using Record = R;
  const char* type = "";
  Replay replay = Replay::None;
  MSPCmds cmd{};
  bool telemetry = false;
  std::array<Member, N> members{};

  // The member that carries field `index` of R's field list, or null.
  constexpr const Member* carrying(int index) const {
    for (const Member& m : members)
      if (m.field == index) return &m;
    return nullptr;
  }
};

template <class R, size_t N>
consteval RecordType<R, N> record(const char* type, Replays replays,
                                  const MemberOf<R> (&members)[N]) {
  RecordType<R, N> t{type, replays.how, replays.cmd, replays.telemetry, {}};
  for (size_t i = 0; i < N; i++) {
    t.members[i] = members[i].m;
    for (size_t j = 0; j < i; j++) {
      if (t.members[j].field != kNoField && t.members[j].field == t.members[i].field)
        throw "two members carry one field";
      if (t.members[i].in_log() &&
          std::string_view(t.members[j].name) == std::string_view(t.members[i].name))
        throw "a member name twice";
    }
  }
  if (replays.how == Replay::Frame && !sede::Record<R>) throw "a frame needs a wire record";
  if (replays.how == Replay::Status && !std::same_as<R, ArmedRecord>)
    throw "the status frame comes from the arming record";
  if (replays.how == Replay::Identification && !std::same_as<R, InitRecord>)
    throw "the identification comes from the init record";
  return t;
}

// ---- the catalogue ----
// The entries are a table, laid out by hand so that each member reads as one row.
// clang-format off

inline constexpr const char* kSatelliteItems[] = {"channel", "svid", "quality", "cno"};

// The first line of every log.
inline constexpr auto kEnvironment = record<EnvironmentRecord>("environment", kNotReplayed, {
    text("host", &EnvironmentRecord::host),
    text("tovoinfo", &EnvironmentRecord::tovoinfo),
    text("tovoid", &EnvironmentRecord::tovoid),
});

// The controller's identification. The version members come only with "fc_var".
inline constexpr auto kInit =
    record<InitRecord>("init", {Replay::Identification, MSPCmds::IDENT}, {
        text("mission", &InitRecord::mission),
        integer("mwvers", &InitRecord::mwvers),
        integer("mrtype", &InitRecord::mrtype),
        integer("capability", &InitRecord::capability),
        integer("fctype", &InitRecord::fctype),
        integer("profile", &InitRecord::profile),
        text("fcboard", &InitRecord::fcboard),
        text("fcname", &InitRecord::fcname),
        text("vname", &InitRecord::vname),
        text("boxnames", &InitRecord::boxnames),
        text("fc_var", &InitRecord::fc_var),
        text("fc_verx", &InitRecord::fc_verx),
        integer("fc_vers", &InitRecord::fc_vers),
        text("fc_vers_str", &InitRecord::fc_vers_str),
        text("git_info", &InitRecord::git_info),
        text("source", &InitRecord::source),
    });

// The arming state; "duration" only when known.
inline constexpr auto kArmed = record<ArmedRecord>("armed", {Replay::Status, MSPCmds::STATUS}, {
    flag("armed", &ArmedRecord::armed),
    integer("duration", &ArmedRecord::duration),
    integer("flags", &ArmedRecord::flags),
    integer("sensors", &ArmedRecord::sensors),
    flag("telem", &ArmedRecord::telem),
});

inline constexpr auto kRadio = record<MSP_RADIO>("radio", as_frame(MSPCmds::RADIO), {
    integer("rxerrors", &MSP_RADIO::rxerrors),
    integer("fixed_errors", &MSP_RADIO::fixed_errors),
    integer("localrssi", &MSP_RADIO::localrssi),
    integer("remrssi", &MSP_RADIO::remrssi),
    integer("txbuf", &MSP_RADIO::txbuf),
    integer("noise", &MSP_RADIO::noise),
    integer("remnoise", &MSP_RADIO::remnoise),
});

inline constexpr auto kAnalog = record<MSP_ANALOG>("analog", as_frame(MSPCmds::ANALOG), {
    number("voltage", &MSP_ANALOG::vbat, 10),  // volts
    integer("power", &MSP_ANALOG::powermetersum),
    integer("rssi", &MSP_ANALOG::rssi),
    integer("amps", &MSP_ANALOG::amps, Unit::UnsignedWhole),
});

inline constexpr auto kAttitude = record<MSP_ATTITUDE>("attitude", as_frame(MSPCmds::ATTITUDE), {
    number("angx", &MSP_ATTITUDE::angx, 10),  // roll, degrees
    number("angy", &MSP_ATTITUDE::angy, 10),  // pitch, degrees
    integer("heading", &MSP_ATTITUDE::heading, Unit::Degrees),
});

inline constexpr auto kAltitude = record<MSP_ALTITUDE>("altitude", as_frame(MSPCmds::ALTITUDE), {
    number("estalt", &MSP_ALTITUDE::estalt, 100),  // metres
    vario("vario", &MSP_ALTITUDE::vario, 100),     // metres per second
});

inline constexpr auto kStatus = record<MSP_NAV_STATUS>("status", as_frame(MSPCmds::NAV_STATUS), {
    integer("gps_mode", &MSP_NAV_STATUS::gps_mode),
    integer("nav_mode", &MSP_NAV_STATUS::nav_state),
    integer("action", &MSP_NAV_STATUS::action),
    integer("wp_number", &MSP_NAV_STATUS::wp_number),
    integer("nav_error", &MSP_NAV_STATUS::nav_error),
    integer("target_bearing", &MSP_NAV_STATUS::target_bearing, Unit::Unsigned),
});

inline constexpr auto kRawGps = record<MSP_RAW_GPS>("raw_gps", as_frame(MSPCmds::RAW_GPS), {
    number("lat", &MSP_RAW_GPS::lat, 1e7),  // degrees
    number("lon", &MSP_RAW_GPS::lon, 1e7),
    number("cse", &MSP_RAW_GPS::course, 10),  // degrees
    number("spd", &MSP_RAW_GPS::speed, 100),  // metres per second
    integer("alt", &MSP_RAW_GPS::alt),
    integer("fix", &MSP_RAW_GPS::fix),
    integer("numsat", &MSP_RAW_GPS::numsat),
    integer("hdop", &MSP_RAW_GPS::hdop),
});

inline constexpr auto kCompGps = record<MSP_COMP_GPS>("comp_gps", as_frame(MSPCmds::COMP_GPS), {
    integer("bearing", &MSP_COMP_GPS::direction, Unit::Degrees),
    integer("range", &MSP_COMP_GPS::range),
    integer("update", &MSP_COMP_GPS::update),
});

// "status" is the panel's state text, which the frame does not carry.
inline constexpr auto kLtmSFrame =
    record<LTM_SFRAME>("ltm_raw_sframe", as_telemetry(MSPCmds::TS_FRAME), {
        integer("vbat", &LTM_SFRAME::vbat),
        integer("vcurr", &LTM_SFRAME::vcurr),
        integer("rssi", &LTM_SFRAME::rssi),
        integer("airspeed", &LTM_SFRAME::airspeed),
        integer("flags", &LTM_SFRAME::flags),
        text("status"),
    });

// The home position; its altitude is not kept and the OSD flag replays as on.
inline constexpr auto kLtmOFrame =
    record<LTM_OFRAME>("ltm_raw_oframe", as_telemetry(MSPCmds::TO_FRAME), {
        integer("lat", &LTM_OFRAME::lat),
        integer("lon", &LTM_OFRAME::lon),
        integer("fix", &LTM_OFRAME::fix),
        fixed(&LTM_OFRAME::osd, 1),
    });

inline constexpr auto kLtmXFrame = record<LTM_XFRAME>("ltm_xframe", as_frame(MSPCmds::TX_FRAME), {
    integer("hdop", &LTM_XFRAME::hdop),
    integer("sensorok", &LTM_XFRAME::hw_status),
    integer("count", &LTM_XFRAME::x_counter),
    integer("reason", &LTM_XFRAME::disarm_reason),
});

inline constexpr auto kGpsSvInfo = record<GpsSvInfoRecord>("gpssvinfo", kNotReplayed, {
    integer("no_sats", &GpsSvInfoRecord::no_sats),
    objects("satellites", &GpsSvInfoRecord::satellites, kSatelliteItems),
});

inline constexpr auto kWpPoll = record<MSP_WP>("wp_poll", kNotReplayed, {
    integer("wp_no", &MSP_WP::wp_no),
    number("wp_lat", &MSP_WP::lat, 1e7),  // degrees
    number("wp_lon", &MSP_WP::lon, 1e7),
    number("wp_alt", &MSP_WP::alt, 100),  // metres
});

inline constexpr auto kMavHeartbeat = record<MavMAVLINK_HEARTBEAT>(
    "mavlink_heartbeat", as_telemetry(MSPCmds::MAVLINK_MSG_ID_HEARTBEAT), {
        integer("custom_mode", &MavMAVLINK_HEARTBEAT::custom_mode),
        integer("mavtype", &MavMAVLINK_HEARTBEAT::type),
        integer("autopilot", &MavMAVLINK_HEARTBEAT::autopilot),
        integer("base_mode", &MavMAVLINK_HEARTBEAT::base_mode),
        integer("system_status", &MavMAVLINK_HEARTBEAT::system_status),
        integer("mavlink_version", &MavMAVLINK_HEARTBEAT::mavlink_version),
    });

inline constexpr auto kMavSysStatus = record<MavMAVLINK_SYS_STATUS>(
    "mavlink_sys_status", as_telemetry(MSPCmds::MAVLINK_MSG_ID_SYS_STATUS), {
        integer("onboard_control_sensors_present",
                &MavMAVLINK_SYS_STATUS::onboard_control_sensors_present),
        integer("onboard_control_sensors_enabled",
                &MavMAVLINK_SYS_STATUS::onboard_control_sensors_enabled),
        integer("onboard_control_sensors_health",
                &MavMAVLINK_SYS_STATUS::onboard_control_sensors_health),
        integer("load", &MavMAVLINK_SYS_STATUS::load),
        integer("voltage_battery", &MavMAVLINK_SYS_STATUS::voltage_battery),
        integer("current_battery", &MavMAVLINK_SYS_STATUS::current_battery),
        integer("drop_rate_comm", &MavMAVLINK_SYS_STATUS::drop_rate_comm),
        integer("errors_comm", &MavMAVLINK_SYS_STATUS::errors_comm),
        integer("errors_count1", &MavMAVLINK_SYS_STATUS::errors_count1),
        integer("errors_count2", &MavMAVLINK_SYS_STATUS::errors_count2),
        integer("errors_count3", &MavMAVLINK_SYS_STATUS::errors_count3),
        integer("errors_count4", &MavMAVLINK_SYS_STATUS::errors_count4),
        integer("battery_remaining", &MavMAVLINK_SYS_STATUS::battery_remaining),
    });

inline constexpr auto kMavGpsRawInt = record<MavMAVLINK_GPS_RAW_INT>(
    "mavlink_gps_raw_int", as_telemetry(MSPCmds::MAVLINK_MSG_GPS_RAW_INT), {
        integer("time_usec", &MavMAVLINK_GPS_RAW_INT::time_usec),
        integer("lat", &MavMAVLINK_GPS_RAW_INT::lat),
        integer("lon", &MavMAVLINK_GPS_RAW_INT::lon),
        integer("alt", &MavMAVLINK_GPS_RAW_INT::alt),
        integer("eph", &MavMAVLINK_GPS_RAW_INT::eph),
        integer("epv", &MavMAVLINK_GPS_RAW_INT::epv),
        integer("vel", &MavMAVLINK_GPS_RAW_INT::vel),
        integer("cog", &MavMAVLINK_GPS_RAW_INT::cog),
        integer("fix_type", &MavMAVLINK_GPS_RAW_INT::fix_type),
        integer("satellites_visible", &MavMAVLINK_GPS_RAW_INT::satellites_visible),
    });

inline constexpr auto kMavAttitude =
    record<MavMAVLINK_ATTITUDE>("mavlink_attitude", as_telemetry(MSPCmds::MAVLINK_MSG_ATTITUDE), {
        integer("time_boot_ms", &MavMAVLINK_ATTITUDE::time_boot_ms),
        number("roll", &MavMAVLINK_ATTITUDE::roll),
        number("pitch", &MavMAVLINK_ATTITUDE::pitch),
        number("yaw", &MavMAVLINK_ATTITUDE::yaw),
        number("rollspeed", &MavMAVLINK_ATTITUDE::rollspeed),
        number("pitchspeed", &MavMAVLINK_ATTITUDE::pitchspeed),
        number("yawspeed", &MavMAVLINK_ATTITUDE::yawspeed),
    });

inline constexpr auto kMavRcChannels = record<MavMAVLINK_RC_CHANNELS>(
    "mavlink_rc_channels", as_telemetry(MSPCmds::MAVLINK_MSG_RC_CHANNELS_RAW), {
        integer("time_boot_ms", &MavMAVLINK_RC_CHANNELS::time_boot_ms),
        integer("chan1_raw", &MavMAVLINK_RC_CHANNELS::chan1_raw),
        integer("chan2_raw", &MavMAVLINK_RC_CHANNELS::chan2_raw),
        integer("chan3_raw", &MavMAVLINK_RC_CHANNELS::chan3_raw),
        integer("chan4_raw", &MavMAVLINK_RC_CHANNELS::chan4_raw),
        integer("chan5_raw", &MavMAVLINK_RC_CHANNELS::chan5_raw),
        integer("chan6_raw", &MavMAVLINK_RC_CHANNELS::chan6_raw),
        integer("chan7_raw", &MavMAVLINK_RC_CHANNELS::chan7_raw),
        integer("chan8_raw", &MavMAVLINK_RC_CHANNELS::chan8_raw),
        integer("port", &MavMAVLINK_RC_CHANNELS::port),
        integer("rssi", &MavMAVLINK_RC_CHANNELS::rssi),
    });

inline constexpr auto kMavGpsGlobalOrigin = record<MavMAVLINK_GPS_GLOBAL_ORIGIN>(
    "mavlink_gps_global_origin", as_telemetry(MSPCmds::MAVLINK_MSG_GPS_GLOBAL_ORIGIN), {
        integer("latitude", &MavMAVLINK_GPS_GLOBAL_ORIGIN::latitude),
        integer("longitude", &MavMAVLINK_GPS_GLOBAL_ORIGIN::longitude),
        integer("altitude", &MavMAVLINK_GPS_GLOBAL_ORIGIN::altitude),
    });

inline constexpr auto kMavVfrHud =
    record<MavMAVLINK_VFR_HUD>("mavlink_vfr_hud", as_telemetry(MSPCmds::MAVLINK_MSG_VFR_HUD), {
        number("airspeed", &MavMAVLINK_VFR_HUD::airspeed),
        number("groundspeed", &MavMAVLINK_VFR_HUD::groundspeed),
        number("alt", &MavMAVLINK_VFR_HUD::alt),
        number("climb", &MavMAVLINK_VFR_HUD::climb),
        integer("heading", &MavMAVLINK_VFR_HUD::heading),
        integer("throttle", &MavMAVLINK_VFR_HUD::throttle),
    });

// Every record type of the log.
inline constexpr std::tuple kCatalogue{
    kEnvironment,  kInit,          kArmed,         kRadio,         kAnalog,
    kAttitude,     kAltitude,      kStatus,        kRawGps,        kCompGps,
    kLtmSFrame,    kLtmOFrame,     kLtmXFrame,     kGpsSvInfo,     kWpPoll,
    kMavHeartbeat, kMavSysStatus,  kMavGpsRawInt,  kMavAttitude,   kMavRcChannels,
    kMavGpsGlobalOrigin, kMavVfrHud,
};
// clang-format on

// Calls f with every record type, in catalogue order.
template <class F>
constexpr void for_each_type(F&& f) {
  std::apply([&f](const auto&... t) { (f(t), ...); }, kCatalogue);
}

// Calls f with the record type named `type`; false when the catalogue has none.
template <class F>
bool with_type(std::string_view type, F&& f) {
  return std::apply(
      [&](const auto&... t) { return ((type == t.type ? (f(t), true) : false) || ...); },
      kCatalogue);
}

// ---- writing and reading through an entry ----

// The integer part of a number from the log; a non-finite value gives 0 and a huge one the
// end of the range, never undefined behaviour.
int64_t trunc_i64(double v);

namespace detail {

template <class T>
Value logged(const Member& m, const T& f) {
  if constexpr (is_optional<T>) {
    return f ? logged(m, *f) : Value{};
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, bool> ||
                       std::same_as<T, Objects>) {
    return Value{f};
  } else if constexpr (std::floating_point<T>) {
    return Value{static_cast<double>(f)};
  } else {
    switch (m.unit) {
      case Unit::Scaled:
      case Unit::Vario: return Value{static_cast<double>(f) / m.scale};
      case Unit::Unsigned:
      case Unit::UnsignedWhole:
        return Value{static_cast<int64_t>(static_cast<std::make_unsigned_t<T>>(f))};
      case Unit::Degrees: return Value{static_cast<int64_t>(f < 0 ? f + 360 : f)};
      default: return Value{static_cast<int64_t>(f)};
    }
  }
}

// The wire value of an integer member; out-of-range numbers are clamped, never undefined.
int64_t wire_integer(const SessionLogRecord& rec, const Member& m,
                     std::optional<double> vario_scale);
// A 32-bit float of a number from the log; values out of range become infinities.
float wire_float(double v);

template <class T>
void read_field(T& f, const SessionLogRecord& rec, const Member& m,
                std::optional<double> vario_scale) {
  if constexpr (is_optional<T>) {
    using V = typename T::value_type;
    if constexpr (std::same_as<V, std::string>)
      f = rec.get_string(m.name);
    else if constexpr (std::same_as<V, bool>)
      f = rec.get_bool(m.name);
    else if (rec.has(m.name))
      f = rec.get_int(m.name);
    else
      f.reset();
  } else if constexpr (std::same_as<T, bool>) {
    f = rec.get_bool(m.name).value_or(false);
  } else if constexpr (std::same_as<T, float>) {
    f = wire_float(rec.get_double(m.name));
  } else if constexpr (std::integral<T>) {
    f = static_cast<T>(wire_integer(rec, m, vario_scale));  // a wire field keeps the low bits
  }
  // Objects are not replayed.
}

}  // namespace detail

// The values of `r` in member order (what the writer writes); members that no field
// carries take `rest`, in order.
template <class R, size_t N>
std::array<Value, N> values_of(const RecordType<R, N>& t, const R& r,
                               std::initializer_list<Value> rest = {}) {
  std::array<Value, N> v;
  int i = 0;
  R::fields(r, [&](const auto& f) {
    if (const Member* m = t.carrying(i); m && m->in_log())
      v[static_cast<size_t>(m - t.members.data())] = detail::logged(*m, f);
    ++i;
  });
  auto next = rest.begin();
  for (size_t k = 0; k < N && next != rest.end(); k++)
    if (t.members[k].in_log() && t.members[k].field == kNoField) v[k] = *next++;
  return v;
}

// The record rebuilt from a log line: missing numbers read as 0, missing optional values as
// unknown. `vario_scale`, when given, replaces the scale of a Vario member.
template <class R, size_t N>
R read(const RecordType<R, N>& t, const SessionLogRecord& rec,
       std::optional<double> vario_scale = std::nullopt) {
  R r{};
  int i = 0;
  R::fields(r, [&](auto& f) {
    if (const Member* m = t.carrying(i)) detail::read_field(f, rec, *m, vario_scale);
    ++i;
  });
  return r;
}

}  // namespace session_log
