// SPDX-License-Identifier: GPL-3.0-or-later
// TovoSettings: the user's preferences, held in memory.
//
// Every key of the GSettings schema "org.tovokit.planner" is mirrored in one property, so
// that hot paths read plain values and never ask the settings backend. The store reads
// keys when told to (read_settings) and again whenever the settings object reports a key
// as changed, by anyone; after such a re-read it emits signal_settings_update() with the
// key's name. Setters change memory only; the save operations write a fixed set of keys.
//
// The properties are declared once, in TOVO_SETTINGS_PROPERTIES below: each row gives
// the kind, the accessor name, the property name, the key (none for `buadrate`), the
// value before the first read (nullptr: none), whether outsiders may set it, and the
// correction applied when the key is read. Each row yields get_<name>() and set_<name>();
// the setters of read-only rows are private.
//
// Kinds and their C++ types: Str std::optional<std::string> (nullopt is "none"),
// Strv std::optional<std::vector<std::string>>, Double double, Uint uint32_t, Int and
// Enum int32_t (an enumeration key is held as its member's number), Bool bool.
//
// Threads: everything runs on the main loop, except that any thread may call the getters
// of numbers and booleans: those values are held in std::atomic words.
//
// The process-wide store is the global `tovo_conf` (a shared pointer, empty until the
// program makes its store). It is set on the main loop before worker threads start;
// a worker that must survive its replacement keeps a copy of the pointer.
#pragma once

#include <giomm/settings.h>
#include <giomm/settingsschema.h>
#include <sigc++/sigc++.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// X(kind, accessor, "property", "key", initial, access, correction)
#define TOVO_SETTINGS_PROPERTIES(X)                                                                \
  X(Strv, devices, "devices", "device-names", nullptr, RW, EmptyList)                              \
  X(Str, defmap, "defmap", "default-map", nullptr, RW, None)                                       \
  X(Str, compat_vers, "compat-vers", "compat-version", nullptr, RW, None)                          \
  X(Str, map_sources, "map-sources", "map-sources", nullptr, RW, EmptyIsNone)                      \
  X(Str, evoice, "evoice", "espeak-voice", nullptr, RO, None)                                      \
  X(Str, svoice, "svoice", "speechd-voice", nullptr, RO, None)                                     \
  X(Str, fvoice, "fvoice", "flite-voice-file", nullptr, RO, None)                                  \
  X(Str, mediap, "mediap", "media-player", nullptr, RO, None)                                      \
  X(Str, heartbeat, "heartbeat", "heartbeat", nullptr, RO, None)                                   \
  X(Str, atstart, "atstart", "atstart", nullptr, RO, None)                                         \
  X(Str, atexit, "atexit", "atexit", nullptr, RO, None)                                            \
  X(Str, fctype, "fctype", "fctype", nullptr, RO, None)                                            \
  X(Str, vlevels, "vlevels", "vlevels", nullptr, RO, None)                                         \
  X(Str, deflayout, "deflayout", "default-layout", nullptr, RO, EmptyIsNone)                       \
  X(Str, mavph, "mavph", "mavph", nullptr, RW, None)                                               \
  X(Str, mavrth, "mavrth", "mavrth", nullptr, RW, None)                                            \
  X(Str, uilang, "uilang", "uilang", nullptr, RO, None)                                            \
  X(Str, led, "led", "led", nullptr, RO, None)                                                     \
  X(Str, rcolstr, "rcolstr", "rings-colour", nullptr, RO, None)                                    \
  X(Str, missionpath, "missionpath", "mission-path", nullptr, RO, EmptyIsNone)                     \
  X(Str, kmlpath, "kmlpath", "kml-path", nullptr, RO, EmptyIsNone)                                 \
  X(Str, logpath, "logpath", "log-path", nullptr, RO, EmptyIsNone)                                 \
  X(Str, logsavepath, "logsavepath", "log-save-path", nullptr, RO, EmptyIsNone)                    \
  X(Str, speech_api, "speech-api", "speech-api", nullptr, RO, EmptyIsNone)                         \
  X(Str, wp_text, "wp-text", "wp-text-style", "Sans 144/#ff000080", RW, None)                      \
  X(Str, wp_spotlight, "wp-spotlight", "wp-spotlight", "#ffffff60", RW, None)                      \
  X(Str, mission_file_type, "mission-file-type", "mission-file-type", "m", RW, None)               \
  X(Str, blackbox_decode, "blackbox-decode", "blackbox-decode", "blackbox_decode", RW, None)       \
  X(Str, geouser, "geouser", "geouser", nullptr, RW, EmptyIsNone)                                  \
  X(Str, zone_detect, "zone-detect", "zone-detect", nullptr, RW, EmptyIsNone)                      \
  X(Str, mag_sanity, "mag-sanity", "mag-sanity", nullptr, RW, EmptyIsNone)                         \
  X(Str, load_safehomes, "load-safehomes", "load-safehome", nullptr, RW, None)                     \
  X(Str, gpsdhost, "gpsdhost", "gpsd-host", "localhost", RW, None)                                 \
  X(Double, latitude, "latitude", "default-latitude", 0.0, RW, None)                               \
  X(Double, longitude, "longitude", "default-longitude", 0.0, RW, None)                            \
  X(Double, nav_speed, "nav-speed", "default-nav-speed", 2.5, RW, None)                            \
  X(Double, window_p, "window-p", "pwdw-p", 72.0, RW, None)                                        \
  X(Double, max_home_delta, "max-home-delta", "max-home-delta", 2.5, RW, None)                     \
  X(Double, wp_dist_fontsize, "wp-dist-fontsize", "wp-dist-size", 56.0, RW, None)                  \
  X(Double, deltaspeed, "deltaspeed", "delta-minspeed", 0.0, RW, None)                             \
  X(Double, maxclimb, "maxclimb", "max-climb-angle", 0.0, RW, None)                                \
  X(Double, maxdive, "maxdive", "max-dive-angle", 0.0, RW, None)                                   \
  X(Uint, loiter, "loiter", "default-loiter", 30, RW, None)                                        \
  X(Uint, altitude, "altitude", "default-altitude", 20, RW, None)                                  \
  X(Uint, zoom, "zoom", "default-zoom", 12, RW, None)                                              \
  X(Uint, speakint, "speakint", "speak-interval", 0, RW, SpeakInterval)                            \
  X(Uint, baudrate, "baudrate", "baudrate", 57600, RW, None)                                       \
  X(Uint, polltimeout, "polltimeout", "poll-timeout", 900, RW, None)                               \
  X(Uint, p_distance, "p-distance", "display-distance", 0, RW, DistanceUnit)                       \
  X(Uint, p_speed, "p-speed", "display-speed", 0, RW, SpeedUnit)                                   \
  X(Uint, gpsintvl, "gpsintvl", "gpsintvl", 2000, RW, None)                                        \
  X(Uint, stats_timeout, "stats-timeout", "stats-timeout", 30, RW, None)                           \
  X(Uint, flash_warn, "flash-warn", "flash-warn", 0, RW, None)                                     \
  X(Uint, osd_mode, "osd-mode", "osd-mode", 3, RW, None)                                           \
  X(Uint, max_radar, "max-radar", "max-radar-slots", 4, RW, None)                                  \
  X(Uint, max_wps, "max-wps", "max-wps", 60, RW, None)                                             \
  X(Uint, max_radar_altitude, "max-radar-altitude", "radar-list-max-altitude", 0, RW, None)        \
  X(Uint, radar_alert_altitude, "radar-alert-altitude", "radar-alert-altitude", 0, RW, None)       \
  X(Uint, radar_alert_range, "radar-alert-range", "radar-alert-range", 0, RW, None)                \
  X(Int, fontfact, "fontfact", "font-fv", 11, RW, None)                                            \
  X(Int, ahsize, "ahsize", "ah-size", 32, RW, None)                                                \
  X(Int, misciconsize, "misciconsize", "misc-icon-size", 32, RW, None)                             \
  X(Bool, dump_unknown, "dump-unknown", "dump-unknown", false, RW, None)                           \
  X(Bool, dms, "dms", "display-dms", false, RW, None)                                              \
  X(Bool, recip, "recip", "audio-bearing-is-reciprocal", false, RW, None)                          \
  X(Bool, recip_head, "recip-head", "set-head-is-b0rken", false, RW, None)                         \
  X(Bool, audioarmed, "audioarmed", "audio-on-arm", false, RW, None)                               \
  X(Bool, centreon, "centreon", "centre-on", false, RW, None)                                      \
  X(Bool, logarmed, "logarmed", "log-on-arm", false, RW, None)                                     \
  X(Bool, autofollow, "autofollow", "auto-follow", true, RW, None)                                 \
  X(Bool, checkswitches, "checkswitches", "checkswitches", false, RW, None)                        \
  X(Bool, tote_floating, "tote-floating", "tote-float-p", false, RW, None)                         \
  X(Bool, rth_autoland, "rth-autoland", "rth-autoland", false, RW, None)                           \
  X(Bool, ignore_nm, "ignore-nm", "ignore-nm", false, RW, None)                                    \
  X(Bool, ah_inv_roll, "ah-inv-roll", "ah-invert-roll", false, RW, None)                           \
  X(Bool, auto_restore_mission, "auto-restore-mission", "auto-restore-mission", false, RW, None)   \
  X(Bool, need_telemetry, "need-telemetry", "require-telemetry", false, RW, None)                  \
  X(Bool, auto_wp_edit, "auto-wp-edit", "auto-wp-edit", true, RW, None)                            \
  X(Bool, use_legacy_centre_on, "use-legacy-centre-on", "use-legacy-centre-on", false, RW, None)   \
  X(Bool, horizontal_dbox, "horizontal-dbox", "dbox-is-horizontal", false, RW, None)               \
  X(Bool, adjust_tz, "adjust-tz", "adjust-tz", true, RW, None)                                     \
  X(Bool, say_bearing, "say-bearing", "say-bearing", true, RW, None)                               \
  X(Bool, pos_is_centre, "pos-is-centre", "pos-is-centre", true, RW, None)                         \
  X(Bool, arming_speak, "arming-speak", "arming-speak", false, RW, None)                           \
  X(Bool, manage_power, "manage-power", "manage-power", false, RW, None)                           \
  X(Bool, fixedfont, "fixedfont", "fixedfont", true, RW, None)                                     \
  X(Bool, ucmissiontags, "ucmissiontags", "uc-mission-tags", false, RW, None)                      \
  X(Bool, missionmetatag, "missionmetatag", "mission-meta-tag", false, RW, None)                   \
  X(Enum, forward, "forward", "forward", 0, RW, None)                                              \
  X(Enum, smartport_fuel, "smartport-fuel", "smartport-fuel-unit", 0, RW, None)                    \
  X(Enum, speak_amps, "speak-amps", "speak-amps", 0, RW, None)                                     \
  X(Enum, show_sticks, "show-sticks", "show-sticks", 0, RW, None)                                  \
  X(Uint, buadrate, "buadrate", nullptr, 57600, RW, None)

namespace settings {

// Object is the settings object's own property; every other kind mirrors keys.
enum class Kind { Strv, Str, Double, Uint, Int, Bool, Enum, Object };

// What reading a key does to the value before it is stored.
enum class Correction {
  None,
  EmptyList,      // a missing list becomes an empty one
  EmptyIsNone,    // an empty string becomes none
  SpeakInterval,  // 1 to 14 becomes 15
  DistanceUnit,   // above 2 becomes 0
  SpeedUnit,      // above 3 becomes 0
};

template <Kind K>
struct KindType;
template <>
struct KindType<Kind::Strv> {
  using type = std::optional<std::vector<std::string>>;
};
template <>
struct KindType<Kind::Str> {
  using type = std::optional<std::string>;
};
template <>
struct KindType<Kind::Double> {
  using type = double;
};
template <>
struct KindType<Kind::Uint> {
  using type = uint32_t;
};
template <>
struct KindType<Kind::Int> {
  using type = int32_t;
};
template <>
struct KindType<Kind::Bool> {
  using type = bool;
};
template <>
struct KindType<Kind::Enum> {
  using type = int32_t;
};

template <Kind K>
using value_t = typename KindType<K>::type;

// Numbers and booleans live in atomic words so other threads can read them.
template <Kind K>
using storage_t =
    std::conditional_t<K == Kind::Str || K == Kind::Strv, value_t<K>, std::atomic<value_t<K>>>;

template <Kind K, typename A>
value_t<K> initial(A a) {
  if constexpr (K == Kind::Str) {
    if constexpr (std::is_null_pointer_v<A>)
      return std::nullopt;
    else
      return std::string(a);
  } else if constexpr (K == Kind::Strv) {
    return std::nullopt;
  } else {
    return static_cast<value_t<K>>(a);
  }
}

// A property's value, for access by name.
using Value = std::variant<std::optional<std::vector<std::string>>, std::optional<std::string>,
                           double, uint32_t, int32_t, bool, Glib::RefPtr<Gio::Settings>>;

// One property as the store knows it.
struct PropertyInfo {
  std::string_view name;
  const char* key;  // nullptr: no key
  Kind kind;
  Correction correction;
  bool writable;
};

}  // namespace settings

class TovoSettings : public sigc::trackable {
 public:
  static constexpr const char* schema_id = "org.tovokit.planner";

  // A store with the initial values, its settings object made and watched; reads no key.
  // Without an installed schema there is no settings object: nothing is read or saved.
  TovoSettings();
  ~TovoSettings();
  TovoSettings(const TovoSettings&) = delete;
  TovoSettings& operator=(const TovoSettings&) = delete;
  static std::shared_ptr<TovoSettings> create();

  // The schema the store uses: the user's own schema folder first, then the platform's
  // schema sources; empty when it is installed nowhere.
  static Glib::RefPtr<Gio::SettingsSchema> find_schema();
  // Why the schema cannot serve the store (not installed, or a key missing or of another
  // type), as one line for the user; nullopt when it can.
  static std::optional<std::string> schema_problem();
  // For the programs' start: prints schema_problem() on standard error and exits with
  // status 1 when there is one.
  static void require_schema();

  // Reads every key, or only `key`; a name that is no key reads nothing.
  void read_settings();
  void read_settings(std::string_view key);

  // Write keys from memory: the twelve preferences of the preferences dialog, the pane
  // divider, and the mission editor's floating state.
  void save_settings();
  void save_pane();
  void save_floating(bool floating);

  // The settings object (empty without a schema); dialogs write keys through it.
  Glib::RefPtr<Gio::Settings> get_settings() const { return settings_; }

#define TOVO_SETTINGS_ACCESS_RW public
#define TOVO_SETTINGS_ACCESS_RO private
#define TOVO_SETTINGS_DECLARE(kind, id, prop, key, init, access, corr)                             \
 public:                                                                                           \
  settings::value_t<settings::Kind::kind> get_##id() const { return load(id##_); }                 \
  TOVO_SETTINGS_ACCESS_##access                                                                    \
      : void set_##id(const settings::value_t<settings::Kind::kind>& v) {                          \
    update(id##_, v, prop);                                                                        \
  }                                                                                                \
                                                                                                   \
 private:                                                                                          \
  settings::storage_t<settings::Kind::kind> id##_{settings::initial<settings::Kind::kind>(init)};
  TOVO_SETTINGS_PROPERTIES(TOVO_SETTINGS_DECLARE)
#undef TOVO_SETTINGS_DECLARE

 public:
  // Every property, `settings` first, in declaration order (94).
  static std::span<const settings::PropertyInfo> properties();
  // Access by property name. Unknown names, read-only properties and values of another
  // type are refused with a warning and change nothing.
  std::optional<settings::Value> get_property_value(std::string_view name) const;
  bool set_property_value(std::string_view name, settings::Value value);

  // "settings-update": a key was re-read after a change notification (its name).
  sigc::signal<void(const std::string&)>& signal_settings_update() { return settings_update_; }
  // A property's value changed in memory (its name).
  sigc::signal<void(const std::string&)>& signal_notify() { return notify_; }

 private:
  struct Row;
  static std::span<const Row> rows();

  template <typename T>
  static T load(const std::atomic<T>& a) {
    return a.load(std::memory_order_relaxed);
  }
  template <typename T>
  static T load(const T& v) {
    return v;
  }
  template <typename T>
  void update(std::atomic<T>& a, const T& v, const char* prop) {
    // A NaN differs from everything, itself included.
    if (a.load(std::memory_order_relaxed) == v) return;
    a.store(v, std::memory_order_relaxed);
    notify_.emit(prop);
  }
  void update(std::optional<std::string>& s, const std::optional<std::string>& v, const char* prop);
  void update(std::optional<std::vector<std::string>>& l,
              const std::optional<std::vector<std::string>>& v, const char* prop);

  void read_row(const Row& row);
  void on_changed(const Glib::ustring& key);
  bool write(const char* key, const Glib::VariantBase& value);

  Glib::RefPtr<Gio::Settings> settings_;
  Glib::RefPtr<Gio::SettingsSchema> schema_;
  // Per row: the schema has the key with the type the store reads.
  std::vector<bool> readable_;
  sigc::signal<void(const std::string&)> settings_update_;
  sigc::signal<void(const std::string&)> notify_;
};

#undef TOVO_SETTINGS_ACCESS_RW
#undef TOVO_SETTINGS_ACCESS_RO

// The store of the process; see the header's opening note.
extern std::shared_ptr<TovoSettings> tovo_conf;
