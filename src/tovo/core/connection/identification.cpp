// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/identification.hpp"

#include <glib.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>

#include "base/check.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "link/protocol/msp_names.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/sede.hpp"

namespace {

using C = MSPCmds;
using Msg = Dispatcher::Message;
using Next = Dispatcher::Next;
using MWVAR = mw_chooser::MWVAR;

// Identifies the connected controller through a chain of MSP replies, in which a handler stores
// what it learned in the shared ident state and queues the next question. The usual path is IDENT,
// API_VERSION, BOARD_INFO, FC_VARIANT, FC_VERSION, BUILD_INFO, BOXNAMES, MISC and ACTIVEBOXES,
// then the status poll, with detours for name, mixer, features, blackbox and time zone. Order
// matters, since later steps read the API level, craft type and version set by earlier ones. The
// remaining handlers deal with settings, clock and navigation configuration, and reset() makes the
// state ready for another connection.
constexpr uint32_t caps(TOVONAVCAPS c) { return static_cast<uint32_t>(c); }

// Pairs the identifier from BOARD_INFO with a readable name, for controllers that send no board
// name of their own.
struct Board {
  const char* id;
  const char* name;
};
constexpr Board kBoards[] = {
    {"SPEV", "SPRACINGF3EVO"},  {"MKF4", "MatekF4"},       {"MKF7", "MatekF7"},
    {"OMNI", "OMNIBUS"},        {"RMDO", "RMDO"},          {"SRF3", "SPRACINGF3"},
    {"AFNA", "NAZE"},           {"CC3D", "CC3D"},          {"FYF3", "FURYF3"},
    {"AIR3", "AIRHEROF3"},      {"AWF3", "ALIENWIIF3"},    {"OLI1", "OLIMEXINO"},
    {"OBSD", "OMNIBUSF4"},      {"OBF4", "OMNIBUSF4"},     {"BJF4", "BLUEJAYF4"},
    {"CLBR", "COLIBRI_RACE"},   {"COLI", "COLIBRI"},       {"PIKO", "PIKOBLX"},
    {"ABF4", "AIRBOTF4"},       {"CJM1", "CJMCU"},         {"SDF3", "STM32F3DISCOVERY"},
    {"SPKY", "SPARKY"},         {"YPF4", "YUPIF4"},        {"PXR4", "PIXRACER"},
    {"ANY7", "ANYFCF7"},        {"F4BY", "F4BY"},          {"CPM1", "CRAZEPONYMINI"},
    {"MOTO", "MOTOLAB"},        {"EUF1", "EUSTM32F103RC"}, {"REF3", "RCEXPLORERF3"},
    {"SPK2", "SPARKY2"},        {"REVO", "REVO"},          {"ANYF", "ANYFC"},
    {"SRFM", "SPRACINGF3MINI"}, {"LUX", "LUX_RACE"},       {"FDV1", "FISHDRONEF4"},
    {"AFF3", "ALIENFLIGHTF3"},  {"103R", "PORT103R"},      {"CHF3", "CHEBUZZF3"},
    {"QRKV", "QuarkVision"},
};

// A controller's text as valid UTF-8, cut at its first NUL.
std::string fc_text(std::span<const uint8_t> bytes) {
  // Payloads carry no guaranteed terminator, so the length is found within the span and passed on
  // explicitly. "LUX" followed by a NUL gives three characters, which is how it can match the
  // board table.
  size_t n = 0;
  while (n < bytes.size() && bytes[n] != 0) ++n;
  // GLib returns a new string with invalid bytes replaced; it is copied into s and must then be
  // released with g_free.
  gchar* valid =
      g_utf8_make_valid(reinterpret_cast<const gchar*>(bytes.data()), static_cast<gssize>(n));
  std::string s(valid);
  g_free(valid);
  return s;
}

// Does not check bounds: the caller must know that at + 2 bytes exist, normally from short_reply.
// The same holds for u32 with four bytes.
uint16_t u16(std::span<const uint8_t> p, size_t at) {
  uint16_t v = 0;
  sede::deserialise_u16(p.data() + at, &v);
  return v;
}
uint32_t u32(std::span<const uint8_t> p, size_t at) {
  uint32_t v = 0;
  sede::deserialise_u32(p.data() + at, &v);
  return v;
}

AppState& st(TovoCore& c) { return c.state(); }
MainWindow& win(TovoCore& c) { return c.neighbours().main_window(); }
void queue(TovoCore& c, C cmd) { c.msp().queue_cmd(cmd); }

void set_verlab(TovoCore& c, const std::string& text) { c.identification().set_verlab(text); }

// Too short for what the handler reads: logged and taken as an error reply to it.
bool short_reply(TovoCore& c, const Msg& msg, size_t need) {
  // On true the caller must return Next::RETURN at once, because fail() has already chosen the
  // fallback; ending the dispatch as well would advance the poll on top of it.
  if (msg.payload.size() >= need) return false;
  TovoLog::message("MSP %s: short reply, %u of %u bytes\n", mspcmds::name(msg.cmd).data(),
                   static_cast<unsigned>(msg.payload.size()), static_cast<unsigned>(need));
  c.dispatcher().fail(msg);
  return true;
}

// Only the first IDENT of a connection sets up the version data and starts the chain. Later ones
// refresh the status fields and raise ident_count, so a repeated reply cannot restart
// identification.
Next on_ident(TovoCore& c, const Msg& msg) {
  // Seven bytes are needed because the 32-bit capability occupies bytes 3 to 6.
  if (short_reply(c, msg, 7)) return Next::RETURN;
  auto& s = st(c);
  auto& id = s.ident;
  const auto& p = msg.payload;
  s.ticks.last_telem = 0;
  const bool first = !id.ident_seen;
  id.ident_seen = true;
  c.battery().bat_annul();
  s.status.hw_status = {1};
  if (first) {
    id.vers = VersInfo{};
    id.vers.mvers = p[0];
    id.vers.mrtype = p[1];
    c.neighbours().set_craft(nullptr);
    id.verlab_extended = false;
    id.capability = u32(p, 3);
    TovoLog::message("set mrtype=%u cap =%x\n", p[1], p[3]);
    // With the kind left at AUTO, the top bit of the capability decides; a kind that was already
    // chosen overrides what the controller says.
    id.api_capable =
        id.fc_kind == MWVAR::AUTO ? (id.capability & 0x80000000u) != 0 : id.fc_kind == MWVAR::CF;
    if (!id.api_capable) {
      // p[3] is the lowest capability byte, so this tests bit 4 of the capability.
      id.navcaps = (p[3] & 0x10) ? caps(TOVONAVCAPS::WAYPOINTS) | caps(TOVONAVCAPS::NAVSTATUS) |
                                       caps(TOVONAVCAPS::NAVCONFIG)
                                 : caps(TOVONAVCAPS::NONE);
      // on_fc_version switches both entries on again once a version is known.
      win(c).set_menu_state("reboot", false);
      win(c).set_menu_state("terminal", false);
      if (id.fc_kind == MWVAR::AUTO) id.max_wps = 30;
    } else if (!s.opts.force_nav) {
      // A newer controller starts without navigation capabilities, and on_fc_variant grants them
      // if it reports INAV. With force_nav the present value is kept.
      id.navcaps = caps(TOVONAVCAPS::NONE);
    }
    id.vers.fc_family = static_cast<uint32_t>(id.fc_kind);
    char text[32];
    snprintf(text, sizeof text, "MWvers v%03d", p[0]);
    set_verlab(c, text);
    queue(c, C::API_VERSION);
  }
  ++id.ident_count;
  return Next::END;
}

Next on_api_version(TovoCore& c, const Msg& msg) {
  auto& id = st(c).ident;
  const auto& p = msg.payload;
  // A reply this long is taken as the CF kind without reading its numbers. The board, variant and
  // version questions are skipped and the chain resumes at BOXNAMES.
  if (p.size() > 32) {
    id.api_seen = true;
    id.api_capable = true;
    id.fc_kind = MWVAR::CF;
    id.vers.fc_family = static_cast<uint32_t>(MWVAR::CF);
    char text[32];
    snprintf(text, sizeof text, "CF mwc %03d", id.vers.mvers);
    set_verlab(c, text);
    queue(c, C::BOXNAMES);
    return Next::END;
  }
  if (short_reply(c, msg, 3)) return Next::RETURN;
  id.api_seen = true;
  // Major and minor share one number, so API 2.5 becomes 0x205 and can be compared directly with
  // limits such as 0x1ff.
  id.vers.fc_api = static_cast<uint16_t>(p[1] << 8 | p[2]);
  st(c).status.arm_flags = 0xffff;
  if (id.vers.fc_api > 0x1ff) {
    // Framing switches from API 2.0 on, before NAME is queued, so that NAME and everything after
    // it can use v2. reset() switches back.
    c.link().use_v2 = true;
    queue(c, C::NAME);
  } else {
    queue(c, C::BOARD_INFO);
  }
  TovoLog::message("Using MSP v%c %04x\n", c.link().use_v2 ? '2' : '1', id.vers.fc_api);
  return Next::END;
}

Next on_name(TovoCore& c, const Msg& msg) {
  auto& id = st(c).ident;
  id.model_name = fc_text(msg.payload);
  TovoLog::message("Model name: \"%s\"\n", id.model_name.c_str());
  // A type found for the model name takes precedence over the controller's own answer, so the
  // mixer question is skipped. A result of 0 means that the map has no entry.
  const int32_t type = c.identification().model_map().get_model_type(id.model_name);
  if (type != 0) {
    id.vers.mrtype = static_cast<uint8_t>(type);
    queue(c, C::BOARD_INFO);
  } else {
    // INAV_MIXER is asked only above API 2.1: 0x202 asks it, 0x201 goes straight to BOARD_INFO.
    queue(c, id.vers.fc_api > 0x201 ? C::INAV_MIXER : C::BOARD_INFO);
  }
  // Comes after the type is set, because the label shows the type when the name is empty.
  c.identification().set_typlab();
  return Next::END;
}

Next on_inav_mixer(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, 7)) return Next::RETURN;
  auto& id = st(c).ident;
  const auto& p = msg.payload;
  TovoLog::message("V2 mixer %u %u\n", p[5], p[3]);
  // Bytes 5 and 6 form the legacy type. Within 1 to 254 the high byte is zero, so p[5] alone holds
  // the value; 0x0103 (259) is out of range and falls back to p[3].
  const uint16_t legacy = u16(p, 5);
  if (legacy >= 1 && legacy <= 254) {
    id.vers.mrtype = p[5];
  } else {
    switch (p[3]) {
      case 0: id.vers.mrtype = 3; break;
      case 1: id.vers.mrtype = 8; break;
      case 3: id.vers.mrtype = 1; break;
      // Any other value keeps the type already stored, such as the one from IDENT.
      default: break;
    }
  }
  queue(c, C::BOARD_INFO);
  return Next::END;
}

Next on_board_info(TovoCore& c, const Msg& msg) {
  // Only the four identifier bytes are required. The name starts at byte 9, so a reply of nine
  // bytes or fewer is valid and has none.
  if (short_reply(c, msg, 4)) return Next::RETURN;
  auto& v = st(c).ident.vers;
  v.board = fc_text(msg.payload.first(4));
  // An empty name counts as none, so that BUILD_INFO looks the identifier up.
  v.board_name.reset();
  if (msg.payload.size() > 9) {
    std::string name = fc_text(msg.payload.subspan(9));
    if (!name.empty()) v.board_name = std::move(name);
  }
  queue(c, C::FC_VARIANT);
  return Next::END;
}

Next on_fc_variant(TovoCore& c, const Msg& msg) {
  auto& id = st(c).ident;
  id.api_capable = true;
  id.inav = false;
  id.vers.fc_var = fc_text(msg.payload);
  if (id.variant_seen) return Next::END;
  id.variant_seen = true;
  const std::string& var = *id.vers.fc_var;
  // These two variants skip the feature and blackbox questions and go straight to the version.
  if (var == "CLFL" || var == "BTFL") {
    id.fc_kind = MWVAR::CF;
    id.vers.fc_family = static_cast<uint32_t>(MWVAR::CF);
    queue(c, C::FC_VERSION);
  } else if (var == "INAV") {
    // The multirotor or fixed-wing choice reads mrtype, which is why the name and mixer questions
    // come earlier in the chain.
    id.navcaps =
        caps(TOVONAVCAPS::WAYPOINTS) | caps(TOVONAVCAPS::NAVSTATUS) |
        (Craft::is_mr(id.vers.mrtype) ? caps(TOVONAVCAPS::INAV_MR) : caps(TOVONAVCAPS::INAV_FW));
    id.fc_kind = MWVAR::CF;
    id.vers.fc_family = static_cast<uint32_t>(MWVAR::CF);
    id.inav = true;
    queue(c, C::FEATURE);
  } else {
    // An unrecognised variant is not asked for its version, so the version-based limits and status
    // choice in on_fc_version do not apply to it.
    queue(c, C::BOXNAMES);
  }
  return Next::END;
}

Next on_feature(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, 4)) return Next::RETURN;
  // Three bits are read here. A mask of 0x480, for example, logs telemetry and gps as true and
  // current as false.
  const uint32_t mask = u32(msg.payload, 0);
  auto tf = [](bool b) { return b ? "true" : "false"; };
  TovoLog::message("Feature Mask [%08x] : telemetry %s, gps %s, current %s\n", mask,
                   tf(mask & 0x400), tf(mask & 0x80), tf(mask & 0x800));
  // Without current sensing there is nothing to show, so the amps display is hidden.
  if (!(mask & 0x800)) c.neighbours().nav_status().amp_hide(true);
  if (c.settings().get_need_telemetry() && !(mask & 0x400)) {
    c.warning_box("TELEMETRY requested but not enabled in iNav", MessageType::ERROR, 0);
  }
  // From API 2.0 the older blackbox question is answered with zeros ("no longer
  // supported"), which would hide the flash; the newer one starts alike.
  queue(c, st(c).ident.vers.fc_api >= 0x200 ? C::BLACKBOX_CONFIGv2 : C::BLACKBOX_CONFIG);
  return Next::END;
}

// BLACKBOX_CONFIG and BLACKBOX_CONFIGv2: supported, then the device (1 the flash).
Next on_blackbox_config(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, 2)) return Next::RETURN;
  const auto& p = msg.payload;
  // Only a supported blackbox on device 1 has its flash queried. Bytes 1, 2 go directly to
  // FC_VERSION, so the chain continues either way.
  queue(c, p[0] == 1 && p[1] == 1 ? C::DATAFLASH_SUMMARY : C::FC_VERSION);
  return Next::END;
}

Next on_dataflash_summary(TovoCore& c, const Msg& msg) {
  // The total fills bytes 5 to 8 and the used count bytes 9 to 12, hence 13 bytes.
  if (short_reply(c, msg, 13)) return Next::RETURN;
  const uint32_t total = u32(msg.payload, 5);
  const uint32_t used = u32(msg.payload, 9);
  // A size of zero would divide by zero below, so it is only logged.
  if (total != 0) {
    // 64-bit: used x 100 passes 32 bits beyond 42,949,672 bytes used.
    const auto percent = static_cast<unsigned>(uint64_t{used} * 100 / total);
    TovoLog::message("Data Flash %u /  %u (%u%%)\n", used, total, percent);
    const unsigned warn = c.settings().get_flash_warn();
    // A limit of 0 turns the warning off. The comparison is strict and the percentage is rounded
    // down: with a limit of 75, 75.9% full counts as 75 and gives no warning.
    if (warn != 0 && warn < percent) {
      char text[48];
      snprintf(text, sizeof text, "Data flash is %u%% full", percent);
      c.warning_box(text, MessageType::WARNING, 0);
    }
  } else {
    TovoLog::message("Flash claims to be 0 bytes!!\n");
  }
  queue(c, C::FC_VERSION);
  return Next::END;
}

Next on_fc_version(TovoCore& c, const Msg& msg) {
  auto& s = st(c);
  auto& id = s.ident;
  // Tested before the length, so a repeated reply, even a short one, neither repeats the setup nor
  // triggers the error path.
  if (id.version_seen) return Next::END;
  if (short_reply(c, msg, 3)) return Next::RETURN;
  id.version_seen = true;
  const auto& p = msg.payload;
  win(c).set_menu_state("reboot", true);
  win(c).set_menu_state("terminal", true);
  // One byte per part keeps versions in numeric order: 7.1.2 becomes 0x070102, which is above
  // 0x040000 (4.0.0).
  const uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  id.vers.fc_vers = v;
  c.neighbours().safe_home_dialog().online_change(v);
  char text[96];
  snprintf(text, sizeof text, "%s v%d.%d.%d", id.vers.fc_var.value_or("").c_str(), p[0], p[1],
           p[2]);
  // Sets the label but not the tooltip, which keeps its earlier text until on_build_info writes
  // the full version line.
  c.identification().set_verlab_label(text);
  // What follows compares INAV version numbers, so other firmware leaves the chain here with its
  // waypoint limit and status command unchanged.
  if (!id.inav) {
    queue(c, C::BOXNAMES);
    return Next::END;
  }
  const std::string board = id.vers.board.value_or("");
  const bool small = board == "AFNA" || board == "CC3D";
  // The cases run in order, so an old version gets 15 even on a small board, and a small board
  // gets 30 however new its firmware is.
  if (v < 0x010400) {
    id.max_wps = 15;
  } else if (small) {
    id.max_wps = 30;
  } else if (v >= 0x040000) {
    id.max_wps = c.settings().get_max_wps();
  } else {
    id.max_wps = 60;
  }
  id.store_capable = !small && v >= 0x010600;
  // Picks the richest status request the controller should know. API 2.5 with version 7.1.0 on a
  // larger board gives INAV_STATUS; error_reply steps down if it is refused.
  if (id.vers.fc_api <= 0x1ff) {
    s.msp.status_cmd = C::STATUS;
  } else if (v < 0x010801 || small) {
    s.msp.status_cmd = C::STATUS_EX;
  } else {
    s.msp.status_cmd = C::INAV_STATUS;
  }
  if (id.vers.fc_api > 0x1ff && v >= 0x010704 && c.settings().get_adjust_tz()) {
    const int16_t offset = Identification::utc_offset_minutes();
    // The time zone request replaces BUILD_INFO in the queue rather than joining it, because its
    // acknowledgement or its refusal queues BUILD_INFO. At offset zero there is nothing to send.
    if (offset != 0) {
      TovoLog::message("set TZ offset %d\n", offset);
      std::array<uint8_t, 2> tz{};
      // The cast keeps the two's complement bits of a negative offset: -300 minutes is sent as
      // 0xFED4.
      sede::serialise_u16(tz.data(), static_cast<uint16_t>(offset));
      c.msp().queue_cmd(C::COMMON_SET_TZ, tz);
    } else {
      queue(c, C::BUILD_INFO);
    }
  } else {
    queue(c, C::BUILD_INFO);
  }
  // True for everything up to 1.7.x; 1.8.0 is 0x010800 and already gives false.
  c.neighbours().sticks_stick_window().set_rc_style(v <= 0x0107FF);
  return Next::END;
}

Next on_set_tz(TovoCore& c, const Msg&) {
  st(c).ident.rtc_secs = 0;
  // Takes up the chain that on_fc_version left in order to send the offset.
  queue(c, C::BUILD_INFO);
  return Next::END;
}

Next on_build_info(TovoCore& c, const Msg& msg) {
  auto& v = st(c).ident.vers;
  // Takes up to 16 characters from byte 19 on: a 26-byte reply gives 7, a 19-byte reply an empty
  // text. Shorter replies leave fc_git as it was.
  if (msg.payload.size() > 18) {
    v.fc_git =
        fc_text(msg.payload.subspan(19).first(std::min<size_t>(16, msg.payload.size() - 19)));
  }
  // Fills the name only when BOARD_INFO supplied none. It has to happen before the text is built,
  // which dereferences board_name without another check.
  if (!v.board_name) v.board_name = Identification::board_name(v.board.value_or(""));
  char text[192];
  snprintf(text, sizeof text, "%s v%d.%d.%d  %s (%s)", v.fc_var.value_or("").c_str(),
           static_cast<int>(v.fc_vers >> 16), static_cast<int>((v.fc_vers >> 8) & 0xff),
           static_cast<int>(v.fc_vers & 0xff), v.board_name->c_str(),
           v.fc_git.value_or("").c_str());
  set_verlab(c, text);
  TovoLog::message("%s\n", text);
  queue(c, C::BOXNAMES);
  return Next::END;
}

Next on_boxnames(TovoCore& c, const Msg& msg) {
  auto& s = st(c);
  auto& id = s.ident;
  auto& w = win(c);
  // Mission entries are enabled only on a live link, not in replay, and only when some navigation
  // capability was found.
  if (s.link.replay == 0 && id.navcaps != caps(TOVONAVCAPS::NONE)) {
    w.set_menu_state("upload-mission", true);
    if (id.vers.fc_vers >= 0x040000) w.set_menu_state("upload-missions", true);
    w.set_menu_state("download-mission", true);
    if (id.navcaps & 0x1c) {
      w.set_menu_state("navconfig", true);
      if (id.store_capable) {
        w.set_menu_state("restore-mission", true);
        w.set_menu_state("store-mission", true);
        if (id.inav) w.set_menu_state("mission-info", true);
      }
      TovoLog::message("Generate navconf %x %s\n", id.navcaps, id.store_capable ? "true" : "false");
      // The same bits passed to setup() are recorded in nav_events below, and the three
      // update_config methods refuse to send until their own bit is there.
      c.neighbours().nav_config().setup(id.navcaps & 0x1c);
      // Connected once: a later BOXNAMES adds no second sender of the same record.
      id.nav_events |= id.navcaps & 0x1c;
    }
  }
  id.boxnames = fc_text(msg.payload);
  // Cleared first so that a box missing from this reply leaves a zero mask, not one from an
  // earlier reply.
  id.arm_mask = id.angle_mask = id.horz_mask = id.ph_mask = id.rth_mask = id.wp_mask = 0;
  size_t pos = 0, start = 0;
  const std::string& names = id.boxnames;
  // A box's place in the list is its bit number: "ARM;ANGLE;NAV RTH" gives arm 1, angle 2 and rth
  // 4. Unknown names still use up a position. Stopping at 64 keeps the shift valid for a 64-bit
  // mask.
  while (start <= names.size() && pos < 64) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    const std::string_view n(names.data() + start, end - start);
    const uint64_t bit = uint64_t{1} << pos;
    if (n == "ARM")
      id.arm_mask = bit;
    else if (n == "ANGLE")
      id.angle_mask = bit;
    else if (n == "HORIZON")
      id.horz_mask = bit;
    else if (n == "GPS HOLD" || n == "NAV POSHOLD")
      id.ph_mask = bit;
    else if (n == "GPS HOME" || n == "NAV RTH")
      id.rth_mask = bit;
    else if (n == "NAV WP" || n == "MISSION")
      id.wp_mask = bit;
    // Leaves after the last name. A trailing semicolon only adds one empty name, which matches
    // nothing.
    if (end == names.size()) break;
    start = end + 1;
    ++pos;
  }
  TovoLog::message("Masks arm %jx angle %jx horz %jx ph %jx rth %jx wp %jx\n",
                   static_cast<uintmax_t>(id.arm_mask), static_cast<uintmax_t>(id.angle_mask),
                   static_cast<uintmax_t>(id.horz_mask), static_cast<uintmax_t>(id.ph_mask),
                   static_cast<uintmax_t>(id.rth_mask), static_cast<uintmax_t>(id.wp_mask));
  if (c.neighbours().has_craft()) {
    c.neighbours().craft().set_icon(static_cast<CraftVehicles>(id.vers.mrtype));
  }
  c.identification().set_typlab();
  // Logged at this point because the record includes the version, box names and model name
  // gathered by the steps before.
  if (c.logger().get_is_logging()) {
    c.logger().fcinfo(nullptr, &id.vers, id.capability, s.status.profile, id.boxnames.c_str(),
                      id.model_name.c_str(), nullptr);
  }
  queue(c, C::MISC);
  return Next::END;
}

// Serves only as a step in the chain; the payload is not read.
Next on_misc(TovoCore& c, const Msg&) {
  auto& id = st(c).ident;
  id.auto_download = false;
  if (id.navcaps & caps(TOVONAVCAPS::NAVCONFIG)) {
    // Controllers with the NAVCONFIG capability go straight to STATUS and so skip the active boxes
    // and the common settings.
    queue(c, C::STATUS);
  } else {
    if (id.inav) {
      // Set before the request is queued, so that the coming WP_GETINFO reply is already treated
      // as information only.
      c.mission_transfer().show_info_only();
      queue(c, C::WP_GETINFO);
    }
    queue(c, C::ACTIVEBOXES);
  }
  return Next::END;
}

Next on_activeboxes(TovoCore& c, const Msg& msg) {
  auto& s = st(c);
  const auto& p = msg.payload;
  // The active boxes are only logged; bytes past a short payload read as zero.
  sede::Reader boxes(p);
  std::string line;
  char part[48];
  snprintf(part, sizeof part, "Activeboxes %u %08x", static_cast<unsigned>(p.size()), boxes.u32());
  line = part;
  if (p.size() > 4) {
    snprintf(part, sizeof part, " %08x", boxes.u32());
    line += part;
  }
  TovoLog::message("%s\n", line.c_str());
  const uint32_t v = s.ident.vers.fc_vers;
  // Named settings are requested from 1.7.4 on. They are queued ahead of the status command and
  // answered one by one in on_common_setting.
  if (v >= 0x010704) {
    TovoLog::message("Requesting common settings\n");
    auto& msp = c.msp();
    // The setting has another name from 6.0 on, and another unit too; on_common_setting converts
    // each form to metres.
    msp.request_common_setting(v < 0x060000 ? "nav_wp_safe_distance" : "nav_wp_max_safe_distance");
    msp.request_common_setting("inav_max_eph_epv");
    msp.request_common_setting("gps_min_sats");
    // Covers 2.5.1 to 2.6.0 inclusive. The matching direction is requested later, and only if the
    // distance is not zero.
    if (v >= 0x020501 && v <= 0x020600) msp.request_common_setting("nav_rth_home_offset_distance");
  }
  // Uses the command chosen in on_fc_version, or the fallback that a refusal has put in its place.
  queue(c, s.msp.status_cmd);
  return Next::END;
}

Next on_common_setting(TovoCore& c, const Msg& msg) {
  auto& s = st(c);
  auto& id = s.ident;
  const auto& p = msg.payload;
  // The request in flight names the reply: several setting requests are queued at once.
  const std::string name(c.msp().setting_in_flight());
  auto need = [&](size_t n) { return short_reply(c, msg, n); };
  if (name == "nav_wp_multi_mission_index") {
    if (need(1)) return Next::RETURN;
    TovoLog::message("Received mm index %u\n", p[0]);
    // The controller counts missions from 1 and the index here from 0: 3 becomes 2, while 1 and 0
    // both become 0. It is stored before mission_transfer is told, so it can be read there.
    id.mm_index = p[0] == 0 ? 0 : p[0] - 1;
    c.mission_transfer().mm_index_received();
  } else if (name == "gps_min_sats") {
    if (need(1)) return Next::RETURN;
    id.min_sats = p[0];
    TovoLog::message("Received gps_min_sats %u\n", p[0]);
  } else if (name == "nav_wp_safe_distance") {
    if (need(2)) return Next::RETURN;
    id.safe_dist_raw = u16(p, 0);
    // Arrives in centimetres, so 10000 becomes 100 m; safe_dist_raw keeps the number as sent.
    id.wp_safe_dist = id.safe_dist_raw / 100;
    TovoLog::message("Received nav_wp_safe_distance %um\n", id.safe_dist_raw / 100);
  } else if (name == "nav_wp_max_safe_distance") {
    if (need(2)) return Next::RETURN;
    id.safe_dist_raw = u16(p, 0);
    // This newer setting is already in metres and is used without scaling.
    id.wp_safe_dist = id.safe_dist_raw;
    TovoLog::message("Received nav_wp_max_safe_distance %um\n", id.safe_dist_raw);
  } else if (name == "inav_max_eph_epv") {
    if (need(4)) return Next::RETURN;
    float f = 0;
    sede::deserialise_f32(p.data(), &f);
    // Sent as a float and stored as a whole number; the fraction is dropped.
    s.status.max_eph_epv = static_cast<uint32_t>(f);
    TovoLog::message("Received (raw) inav_max_eph_epv %u\n", s.status.max_eph_epv);
  } else if (name == "nav_rth_home_offset_distance") {
    if (need(2)) return Next::RETURN;
    // Kept in the state because the direction arrives in a later reply, whose log line shows both
    // values.
    id.home_offset = u16(p, 0);
    if (id.home_offset != 0) c.msp().request_common_setting("nav_rth_home_offset_direction");
  } else if (name == "nav_rth_home_offset_direction") {
    if (need(2)) return Next::RETURN;
    TovoLog::message("Received home offsets %um / %u°\n", id.home_offset / 100, u16(p, 0));
  } else {
    TovoLog::message("Unknown common setting %s\n", name.c_str());
  }
  return Next::END;
}

Next on_set_setting(TovoCore& c, const Msg&) {
  TovoLog::message("Received set_setting\n");
  c.mission_transfer().set_setting_acked();
  return Next::END;
}

Next on_rtc(TovoCore& c, const Msg& msg) {
  // Four bytes of seconds are followed by two of milliseconds.
  if (short_reply(c, msg, 6)) return Next::RETURN;
  auto& id = st(c).ident;
  const uint32_t secs = u32(msg.payload, 0);
  const uint16_t ms = u16(msg.payload, 4);
  id.rtc_secs = secs;
  GDateTime* now = g_date_time_new_now_local();
  GDateTime* fc = g_date_time_new_from_unix_local(secs);
  gchar* lt = g_date_time_format(now, "%FT%T");
  // GLib returns null for a time it cannot represent; an empty text then stands in, and the unref
  // below is skipped.
  gchar* ft = fc ? g_date_time_format(fc, "%FT%T") : g_strdup("");
  TovoLog::message("RTC local %s.%03u, fc %s.%03u\n", lt,
                   static_cast<unsigned>(g_date_time_get_microsecond(now) / 1000), ft, ms);
  // Seconds and microseconds come from the same GDateTime, so the two parts sent below belong to
  // one instant.
  const int64_t now_us = g_date_time_to_unix(now) * 1000000 + g_date_time_get_microsecond(now);
  g_free(lt);
  g_free(ft);
  if (fc) g_date_time_unref(fc);
  g_date_time_unref(now);
  bool sent = false;
  // Zero seconds means that the controller's clock is not set, so it is given this computer's
  // time. For 1700000000123456 microseconds it receives 1700000000 seconds and 123 ms.
  if (secs == 0) {
    id.rtc_secs = now_us / 1000000;
    std::array<uint8_t, 6> set{};
    sede::serialise_u32(set.data(), static_cast<uint32_t>(id.rtc_secs));
    sede::serialise_u16(set.data() + 4, static_cast<uint32_t>((now_us / 1000) % 1000));
    c.msp().queue_cmd(C::SET_RTC, set);
    c.msp().run_queue();
    sent = true;
  }
  if (id.auto_download) {
    // Cleared before the download starts, so one request for an automatic download is served once,
    // whether or not the setting allows it.
    id.auto_download = false;
    if (c.settings().get_auto_restore_mission()) {
      TovoLog::message("Auto-download FC mission\n");
      c.mission_transfer().download_mission();
    }
  }
  // With SET_RTC in flight the end of dispatch would put a second request on the wire.
  return sent ? Next::RETURN : Next::END;
}

Next on_set_rtc(TovoCore&, const Msg&) {
  TovoLog::message("Set RTC ack\n");
  return Next::END;
}

Next on_reboot(TovoCore& c, const Msg&) {
  TovoLog::message("Reboot scheduled\n");
  // Runs on the acknowledgement, so the link is handled only after the controller has accepted the
  // reboot.
  c.reboot_link();
  return Next::END;
}

Next on_eeprom_write(TovoCore& c, const Msg&) {
  TovoLog::message("Wrote EEPROM\n");
  // Called for every EEPROM acknowledgement, including those requested by the three navigation
  // setters below, not just for mission stores.
  c.mission_transfer().eeprom_written();
  return Next::END;
}

Next on_debugmsg(TovoCore&, const Msg& msg) {
  TovoLog::message("DEBUG:%s\n", fc_text(msg.payload).c_str());
  return Next::END;
}

Next on_nav_poshold(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, MSP_NAV_POSHOLD::wire_size)) return Next::RETURN;
  const auto rec = sede::read<MSP_NAV_POSHOLD>(msg.payload);
  auto& lb = c.neighbours().list_box();
  // Centimetres per second become metres per second, 500 giving 5.0. The speed is set before
  // calc_mission() so that the recalculation uses it, and an empty mission is not recalculated.
  lb.set_mission_speed(rec.max_auto_speed / 100.0);
  c.neighbours().nav_config().mr_update(rec);
  if (lb.get_lastid() > 0) lb.calc_mission();
  return Next::END;
}

Next on_fw_config(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, MSP_FW_CONFIG::wire_size)) return Next::RETURN;
  c.neighbours().nav_config().fw_update(sede::read<MSP_FW_CONFIG>(msg.payload));
  return Next::END;
}

Next on_nav_config(TovoCore& c, const Msg& msg) {
  if (short_reply(c, msg, MSP_NAV_CONFIG::wire_size)) return Next::RETURN;
  const auto rec = sede::read<MSP_NAV_CONFIG>(msg.payload);
  // The controller's own limit replaces the default given in on_ident.
  st(c).ident.max_wps = rec.max_wp_number;
  auto& lb = c.neighbours().list_box();
  c.neighbours().nav_config().mw_update(rec);
  lb.set_mission_speed(rec.nav_speed_max / 100.0);
  if (lb.get_lastid() > 0) lb.calc_mission();
  return Next::END;
}

Next on_set_nav_poshold(TovoCore& c, const Msg&) {
  // The acknowledged values are saved first and then read back, so the dialog ends up showing what
  // the controller holds.
  queue(c, C::EEPROM_WRITE);
  queue(c, C::NAV_POSHOLD);
  return Next::END;
}
Next on_set_fw_config(TovoCore& c, const Msg&) {
  queue(c, C::EEPROM_WRITE);
  queue(c, C::FW_CONFIG);
  return Next::END;
}
Next on_set_nav_config(TovoCore& c, const Msg&) {
  TovoLog::message("RX set nav config\n");
  // No read-back is queued here, because mw_update_config has already queued NAV_CONFIG along with
  // the change.
  queue(c, C::EEPROM_WRITE);
  return Next::END;
}

}  // namespace

// The model map is loaded once here, before any NAME reply can look up a type in it.
Identification::Identification(TovoCore& core) : core_(core) { model_map_.init(); }

// Attaches the handlers to rows that must already exist in the dispatcher's table. The result of
// set_handler is not examined, so a new command needs its row there first. Both blackbox commands
// share one handler because their replies start alike.
void Identification::install(Dispatcher& d) {
  d.set_handler(C::IDENT, on_ident);
  d.set_handler(C::API_VERSION, on_api_version);
  d.set_handler(C::NAME, on_name);
  d.set_handler(C::INAV_MIXER, on_inav_mixer);
  d.set_handler(C::BOARD_INFO, on_board_info);
  d.set_handler(C::FC_VARIANT, on_fc_variant);
  d.set_handler(C::FEATURE, on_feature);
  d.set_handler(C::BLACKBOX_CONFIG, on_blackbox_config);
  d.set_handler(C::BLACKBOX_CONFIGv2, on_blackbox_config);
  d.set_handler(C::DATAFLASH_SUMMARY, on_dataflash_summary);
  d.set_handler(C::FC_VERSION, on_fc_version);
  d.set_handler(C::COMMON_SET_TZ, on_set_tz);
  d.set_handler(C::BUILD_INFO, on_build_info);
  d.set_handler(C::BOXNAMES, on_boxnames);
  d.set_handler(C::MISC, on_misc);
  d.set_handler(C::ACTIVEBOXES, on_activeboxes);
  d.set_handler(C::COMMON_SETTING, on_common_setting);
  d.set_handler(C::COMMON_SET_SETTING, on_set_setting);
  d.set_handler(C::RTC, on_rtc);
  d.set_handler(C::SET_RTC, on_set_rtc);
  d.set_handler(C::REBOOT, on_reboot);
  d.set_handler(C::EEPROM_WRITE, on_eeprom_write);
  d.set_handler(C::DEBUGMSG, on_debugmsg);
  d.set_handler(C::NAV_POSHOLD, on_nav_poshold);
  d.set_handler(C::FW_CONFIG, on_fw_config);
  d.set_handler(C::NAV_CONFIG, on_nav_config);
  d.set_handler(C::SET_NAV_POSHOLD, on_set_nav_poshold);
  d.set_handler(C::SET_FW_CONFIG, on_set_fw_config);
  d.set_handler(C::SET_NAV_CONFIG, on_set_nav_config);
}

void Identification::reset() {
  auto& s = core_.state();
  const AppState fresh;
  // Restoring the whole ident record also reopens the once-only gates (ident_seen, variant_seen,
  // version_seen), so the next controller passes through the full chain.
  s.ident = fresh.ident;
  s.msp.status_cmd = fresh.msp.status_cmd;
  // What the status replies keep per connection.
  s.status.arm_flags = fresh.status.arm_flags;
  s.status.sensors_reported = false;
  s.status.box_bits = s.status.last_box_bits = 0;
  s.status.broken = 0;
  s.status.hw_status = fresh.status.hw_status;
  // API_VERSION chose the framing of this controller.
  core_.link().use_v2 = false;
}

void Identification::set_typlab() {
  const auto& id = core_.state().ident;
  // The model name is shown in guillemets to set it apart from a type name, which is the fallback
  // when there is no name.
  typlab_ = id.model_name.empty() ? msp::get_mrtype(id.vers.mrtype) : "«" + id.model_name + "»";
  core_.neighbours().main_window().set_label(MainWindow::Label::typlab, typlab_);
}

void Identification::set_verlab(std::string text) {
  set_verlab_label(std::move(text));
  // Uses verlab_ because text has been moved from by the call above.
  core_.neighbours().main_window().set_label_tooltip(MainWindow::Label::verlab, verlab_);
}

void Identification::set_verlab_label(std::string text) {
  verlab_ = std::move(text);
  core_.neighbours().main_window().set_label(MainWindow::Label::verlab, verlab_);
}

void Identification::mqtt_craft_name(std::string_view name) {
  // Stores the name and refreshes the label only; unlike on_name it does not look up a craft type
  // or queue a request.
  core_.state().ident.model_name = std::string(name);
  set_typlab();
}

void Identification::mr_update_config(const NavConfig* mw, const MSP_NAV_POSHOLD* pcfg) {
  // The bit is set in on_boxnames, so a call before that, or for a craft of another kind, does
  // nothing, and the pointers are not examined. The other two methods work the same way with their
  // own bits.
  if (!(core_.state().ident.nav_events & caps(TOVONAVCAPS::INAV_MR))) return;
  TOVO_RETURN_IF_FAIL(mw != NULL);
  TOVO_RETURN_IF_FAIL(pcfg != NULL);
  core_.msp().queue_cmd(C::SET_NAV_POSHOLD, sede::write(*pcfg));
}

void Identification::fw_update_config(const NavConfig* mw, const MSP_FW_CONFIG* fw) {
  if (!(core_.state().ident.nav_events & caps(TOVONAVCAPS::INAV_FW))) return;
  TOVO_RETURN_IF_FAIL(mw != NULL);
  TOVO_RETURN_IF_FAIL(fw != NULL);
  core_.msp().queue_cmd(C::SET_FW_CONFIG, sede::write(*fw));
}

void Identification::mw_update_config(const NavConfig* mw, const MSP_NAV_CONFIG* nc) {
  if (!(core_.state().ident.nav_events & caps(TOVONAVCAPS::NAVCONFIG))) return;
  TOVO_RETURN_IF_FAIL(mw != NULL);
  TOVO_RETURN_IF_FAIL(nc != NULL);
  // The new values are queued ahead of the request that reads them back.
  core_.msp().queue_cmd(C::SET_NAV_CONFIG, sede::write(*nc));
  core_.msp().queue_cmd(C::NAV_CONFIG);
}

std::string Identification::board_name(std::string_view id) {
  // Needs an exact, case-sensitive match: "MKF4" gives "MatekF4". An unknown identifier still
  // yields a printable name, so the result is never empty.
  for (const auto& b : kBoards) {
    if (id == b.id) return b.name;
  }
  return "mysteryFC";
}

int16_t Identification::utc_offset_minutes() {
  GDateTime* now = g_date_time_new_now_local();
  // Microseconds, positive east of UTC and including any daylight saving in force now. An offset
  // of +5:30 is 19,800,000,000, which gives 330 minutes.
  const GTimeSpan us = g_date_time_get_utc_offset(now);
  g_date_time_unref(now);
  return static_cast<int16_t>(us / 60000000);
}
