// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings tests hold the store and the schema to: every property with its key,
// the key's type and the value before the first read, written out independently of the
// store's own table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/tovo_settings.hpp"

namespace settings_test {

using Str = std::optional<std::string>;
using Strv = std::optional<std::vector<std::string>>;

// Holds the expected settings as plain data, which the schema and store tests walk row by row. The
// schema test uses the key, type and initial value to check the compiled schema; the store test
// uses the property, initial value and access flag to check a fresh store and one that has read
// the defaults. The rows refer to string literals, so nothing here owns or frees text. A new
// setting needs a row here as well as changes to the counts those tests state.
struct Expected {
  // The name the store lists and looks up, which often differs from the key: "defmap" belongs to
  // "default-map". The store test compares the whole list in sequence, with "settings" put in
  // front, so the order of the rows matters and not just their presence.
  const char* property;
  // Tests must check this before using it as text or as a schema key. Only "buadrate" has none,
  // which is why 93 rows give 92 keys.
  const char* key;   // nullptr: a property without a key
  // The string goes straight into G_VARIANT_TYPE, so apart from "enum" it must be a valid GVariant
  // type. "enum" marks keys the schema stores as strings with a restricted range; the store holds
  // them as int32_t numbers. The letter also decides which alternative the tests take out of the
  // initial value.
  const char* type;  // GVariant type, or "enum"
  // The alternative must fit the type: Strv for "as", Str for "s", double for "d", uint32_t for
  // "u", int32_t for "i" and "enum", bool for "b". Comparing two variants compares the alternative
  // too, so int32_t{12} would not equal a zoom of uint32_t{12}, and std::get with the wrong type
  // throws. An empty Str{} means none, which differs from Str{""}.
  settings::Value initial;
  // True where the store must refuse a write by property name. It says nothing about the key,
  // which can still be written through a settings object. 18 rows set it; with "settings" itself
  // the store test expects 19.
  bool read_only;
};

// The 93 value properties (the settings object is the 94th).
inline const std::vector<Expected>& catalogue() {
  // Built on the first call and kept until the process ends, so references to rows stay valid
  // across calls. The function is inline, so test files linked into one program share this single
  // table.
  static const std::vector<Expected> rows = {
      {"devices", "device-names", "as", Strv{}, false},
      {"defmap", "default-map", "s", Str{}, false},
      {"compat-vers", "compat-version", "s", Str{}, false},
      {"map-sources", "map-sources", "s", Str{}, false},
      {"evoice", "espeak-voice", "s", Str{}, true},
      {"svoice", "speechd-voice", "s", Str{}, true},
      {"fvoice", "flite-voice-file", "s", Str{}, true},
      {"mediap", "media-player", "s", Str{}, true},
      {"heartbeat", "heartbeat", "s", Str{}, true},
      {"atstart", "atstart", "s", Str{}, true},
      {"atexit", "atexit", "s", Str{}, true},
      {"fctype", "fctype", "s", Str{}, true},
      {"vlevels", "vlevels", "s", Str{}, true},
      {"deflayout", "default-layout", "s", Str{}, true},
      {"mavph", "mavph", "s", Str{}, false},
      {"mavrth", "mavrth", "s", Str{}, false},
      {"uilang", "uilang", "s", Str{}, true},
      {"led", "led", "s", Str{}, true},
      {"rcolstr", "rings-colour", "s", Str{}, true},
      {"missionpath", "mission-path", "s", Str{}, true},
      {"kmlpath", "kml-path", "s", Str{}, true},
      {"logpath", "log-path", "s", Str{}, true},
      {"logsavepath", "log-save-path", "s", Str{}, true},
      {"speech-api", "speech-api", "s", Str{}, true},
      {"wp-text", "wp-text-style", "s", Str{"Sans 144/#ff000080"}, false},
      {"wp-spotlight", "wp-spotlight", "s", Str{"#ffffff60"}, false},
      {"mission-file-type", "mission-file-type", "s", Str{"m"}, false},
      {"blackbox-decode", "blackbox-decode", "s", Str{"blackbox_decode"}, false},
      {"geouser", "geouser", "s", Str{}, false},
      {"zone-detect", "zone-detect", "s", Str{}, false},
      {"mag-sanity", "mag-sanity", "s", Str{}, false},
      {"load-safehomes", "load-safehome", "s", Str{}, false},
      {"gpsdhost", "gpsd-host", "s", Str{"localhost"}, false},
      {"latitude", "default-latitude", "d", double{0.0}, false},
      {"longitude", "default-longitude", "d", double{0.0}, false},
      {"nav-speed", "default-nav-speed", "d", double{2.5}, false},
      {"window-p", "pwdw-p", "d", double{72.0}, false},
      {"max-home-delta", "max-home-delta", "d", double{2.5}, false},
      {"wp-dist-fontsize", "wp-dist-size", "d", double{56.0}, false},
      {"deltaspeed", "delta-minspeed", "d", double{0.0}, false},
      {"maxclimb", "max-climb-angle", "d", double{0.0}, false},
      {"maxdive", "max-dive-angle", "d", double{0.0}, false},
      {"loiter", "default-loiter", "u", uint32_t{30u}, false},
      {"altitude", "default-altitude", "u", uint32_t{20u}, false},
      {"zoom", "default-zoom", "u", uint32_t{12u}, false},
      {"speakint", "speak-interval", "u", uint32_t{0u}, false},
      {"baudrate", "baudrate", "u", uint32_t{57600u}, false},
      {"polltimeout", "poll-timeout", "u", uint32_t{900u}, false},
      {"p-distance", "display-distance", "u", uint32_t{0u}, false},
      {"p-speed", "display-speed", "u", uint32_t{0u}, false},
      {"gpsintvl", "gpsintvl", "u", uint32_t{2000u}, false},
      {"stats-timeout", "stats-timeout", "u", uint32_t{30u}, false},
      {"flash-warn", "flash-warn", "u", uint32_t{0u}, false},
      {"osd-mode", "osd-mode", "u", uint32_t{3u}, false},
      {"max-radar", "max-radar-slots", "u", uint32_t{4u}, false},
      {"max-wps", "max-wps", "u", uint32_t{60u}, false},
      {"max-radar-altitude", "radar-list-max-altitude", "u", uint32_t{0u}, false},
      {"radar-alert-altitude", "radar-alert-altitude", "u", uint32_t{0u}, false},
      {"radar-alert-range", "radar-alert-range", "u", uint32_t{0u}, false},
      {"fontfact", "font-fv", "i", int32_t{11}, false},
      {"ahsize", "ah-size", "i", int32_t{32}, false},
      {"misciconsize", "misc-icon-size", "i", int32_t{32}, false},
      {"dump-unknown", "dump-unknown", "b", false, false},
      {"dms", "display-dms", "b", false, false},
      {"recip", "audio-bearing-is-reciprocal", "b", false, false},
      {"recip-head", "set-head-is-b0rken", "b", false, false},
      {"audioarmed", "audio-on-arm", "b", false, false},
      {"centreon", "centre-on", "b", false, false},
      {"logarmed", "log-on-arm", "b", false, false},
      {"autofollow", "auto-follow", "b", true, false},
      {"checkswitches", "checkswitches", "b", false, false},
      {"tote-floating", "tote-float-p", "b", false, false},
      {"rth-autoland", "rth-autoland", "b", false, false},
      {"ignore-nm", "ignore-nm", "b", false, false},
      {"ah-inv-roll", "ah-invert-roll", "b", false, false},
      {"auto-restore-mission", "auto-restore-mission", "b", false, false},
      {"need-telemetry", "require-telemetry", "b", false, false},
      {"auto-wp-edit", "auto-wp-edit", "b", true, false},
      {"use-legacy-centre-on", "use-legacy-centre-on", "b", false, false},
      {"horizontal-dbox", "dbox-is-horizontal", "b", false, false},
      {"adjust-tz", "adjust-tz", "b", true, false},
      {"say-bearing", "say-bearing", "b", true, false},
      {"pos-is-centre", "pos-is-centre", "b", true, false},
      {"arming-speak", "arming-speak", "b", false, false},
      {"manage-power", "manage-power", "b", false, false},
      {"fixedfont", "fixedfont", "b", true, false},
      {"ucmissiontags", "uc-mission-tags", "b", false, false},
      {"missionmetatag", "mission-meta-tag", "b", false, false},
      {"forward", "forward", "enum", int32_t{0}, false},
      {"smartport-fuel", "smartport-fuel-unit", "enum", int32_t{0}, false},
      {"speak-amps", "speak-amps", "enum", int32_t{0}, false},
      {"show-sticks", "show-sticks", "enum", int32_t{0}, false},
      {"buadrate", nullptr, "u", uint32_t{57600u}, false},
  };
  return rows;
}

}  // namespace settings_test
