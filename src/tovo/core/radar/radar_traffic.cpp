// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/radar_traffic.hpp"

#include <glibmm/datetime.h>

#include <cstdarg>
#include <cstdio>

#include "base/geo.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/neighbours/outside_text.hpp"
#include "core/radar/radar_dump.hpp"
#include "core/radar/sbs_message.hpp"
#include "link/protocol/sede.hpp"

namespace {

constexpr double kKnots = 0.5144444444444445;  // m/s
constexpr double kFeet = 0.3048;               // m
// The bytes process_inav_radar_pos() reads: id and state 2, three 32-bit values 12, two 16-bit
// values 4, lq 1.
constexpr size_t kInavPosSize = 19;

// Ages in radar ticks past which an entry is stale, hidden and deleted.
constexpr uint32_t kStale = 1200, kHidden = 3000, kDeleted = 6000;

// The values match the positions in radar_rows::kStatusNames, and an INAV node's state byte is
// stored on the same scale without conversion.
enum State : uint8_t { HIDDEN = 2, STALE = 3, ADSB = 4, SBS = 5 };

[[gnu::format(printf, 2, 3)]] void appendf(std::string& s, const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so a cut text is limited to the 255
  // characters really in the buffer; a negative result appends nothing.
  if (n > 0) s.append(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

std::string hex_bytes(std::span<const uint8_t> bytes) {
  std::string s;
  for (uint8_t b : bytes) appendf(s, " %02x", b);
  return s;
}

// A MAVLink call sign: its characters up to the first NUL, without blanks.
std::string callsign(const std::array<uint8_t, 9>& raw) {
  std::string s;
  // A call sign that fills all nine bytes has no NUL, so the array's size also ends the loop.
  for (uint8_t c : raw) {
    if (c == 0) break;
    if (c != ' ') s += static_cast<char>(c);
  }
  return text::valid_utf8(text::strip(s));
}

}  // namespace

// The three callbacks capture this and reach list_. Members are destroyed in reverse order of
// declaration, so links_ goes before list_; keep that order in the class.
RadarTraffic::RadarTraffic(TovoCore& core)
    : core_(core),
      start_us_(core.timers().monotonic_us()),
      links_(
          core.timers(),
          [this](MWSerial& link, MSPCmds cmd, std::span<const uint8_t> payload, uint8_t dir,
                 bool error) { handle_radar(link, cmd, payload, dir, error); },
          [this](const std::vector<std::string>& fields) { decode_sbs(fields); },
          [this](MWSerial& link) { on_link_opened(link); }) {}

// The timer's callback captures this, so the timer must not outlive the object.
RadarTraffic::~RadarTraffic() { core_.timers().cancel(dump_timer_); }

void RadarTraffic::install(Dispatcher& dispatcher) {
  // Captures nothing: the radar is found through the core when a message arrives. Both commands
  // carry the same payload layout.
  auto position = [](TovoCore& core, const Dispatcher::Message& msg) {
    core.radar().process_inav_radar_pos(msg.payload);
    return Dispatcher::Next::END;
  };
  dispatcher.set_handler(MSPCmds::RADAR_POS, position);
  dispatcher.set_handler(MSPCmds::COMMON_SET_RADAR_POS, position);
}

uint32_t RadarTraffic::tick() const {
  // Whole ticks only: 250 ms after the start this gives 2.
  return static_cast<uint32_t>((core_.timers().monotonic_us() - start_us_) / tick_us);
}

bool RadarTraffic::debug() const {
  return core_.state().opts.debug_flags & static_cast<int32_t>(TOVODEBUG_FLAGS::RADAR);
}

std::string RadarTraffic::node_name(uint8_t id) {
  std::string name = "⚙ inav ";
  if (id < 26) {
    name += static_cast<char>('A' + id);
  } else {
    name += std::to_string(id);
  }
  return name;
}

// ---- links ----

void RadarTraffic::setup_radar_devices() {
  list_.clear();
  links_.setup(core_.state().opts.radar_devices);
}

void RadarTraffic::try_radar_dev() { links_.try_radar_dev(); }

void RadarTraffic::on_link_opened(MWSerial& link) {
  if (core_.state().opts.raw_log) link.raw_logging(true);
  // Only the first link to open starts the timer; a link that reopens later finds the id set and
  // adds no second dump.
  if (!dump_timer_) {
    dump_timer_ = core_.timers().add_repeating(dump_interval_ms, [this] { dump_radar_db(); });
  }
}

// ---- a radar node's messages ----

void RadarTraffic::handle_radar(MWSerial& link, MSPCmds cmd, std::span<const uint8_t> payload,
                                uint8_t /*dir*/, bool /*error*/) {
  core_.state().link.no_poll = true;
  if (debug()) TovoLog::message("RDR-msg: %s\n", mspcmds::name(cmd).data());
  switch (cmd) {
    case MSPCmds::FC_VARIANT:
    case MSPCmds::FC_VERSION:
    case MSPCmds::NAME:
    case MSPCmds::STATUS:
    case MSPCmds::RAW_GPS:
    case MSPCmds::ANALOG:
    // A node's requests to its flight controller, answered on the link they came from.
    case MSPCmds::BOXIDS: reply(link, cmd); break;
    case MSPCmds::COMMON_SET_RADAR_POS: process_inav_radar_pos(payload); break;
    case MSPCmds::MAVLINK_MSG_ID_TRAFFIC_REPORT:
      process_mavlink_radar(sede::read<MavMAVLINK_TRAFFIC_REPORT>(payload));
      break;
    // Listed so that it does not reach the debug line of the default branch.
    case MSPCmds::MAVLINK_MSG_ID_OWNSHIP: break;
    default:
      if (debug()) {
        TovoLog::message("RADAR: %s %d (%u)\n", mspcmds::name(cmd).data(), static_cast<int>(cmd),
                         static_cast<unsigned>(payload.size()));
      }
      break;
  }
}

// Takes the best position known: the ground station's own, then the home, then the centre of the
// map. The flag is true only for the first.
fake_node::Place RadarTraffic::place() const {
  auto& n = core_.neighbours();
  if (auto gcs = n.gcs_icon().get_location()) return {true, *gcs};
  const auto& flight = core_.state().flight;
  if (flight.home_known) return {false, flight.home};
  return {false, n.map_view().get_centre()};
}

void RadarTraffic::reply(MWSerial& link, MSPCmds cmd) {
  const fake_node::Place where = place();
  const auto payload = fake_node::reply(cmd, where);
  // No payload for this command or place means that nothing is sent.
  if (!payload) return;
  link.send_command(static_cast<uint16_t>(cmd), *payload, true);
  if (cmd == MSPCmds::RAW_GPS && debug()) {
    TovoLog::message("RDR-rgps: Lat, Lon %f %f\n", where.pos.lat, where.pos.lon);
    TovoLog::message("RDR-rgps:%s\n", hex_bytes(*payload).c_str());
  }
}

// ---- the three decoders ----

void RadarTraffic::process_inav_radar_pos(std::span<const uint8_t> payload) {
  // A cut report would put the node at 0°N 0°E.
  if (payload.size() < kInavPosSize) return;
  sede::Reader rd(payload);
  const uint8_t id = rd.u8();
  // Source and name are set when the node is first seen; later reports renew the remaining values.
  RadarPlot* p = list_.find(id);
  if (!p) {
    p = &list_.add(id);
    p->source = RadarPlot::SOURCE_INAV;
    p->name = node_name(id);
  }
  // The reader moves on with each call, so these reads must keep the order of the message. Raw
  // 515000000 becomes 51.5 degrees, an altitude of 12345 becomes 123.45 m and a speed of 1000
  // becomes 10 m/s.
  p->state = rd.u8();
  p->latitude = rd.i32() / 1e7;
  p->longitude = rd.i32() / 1e7;
  p->altitude = rd.i32() / 100.0;
  p->heading = rd.u16();
  p->speed = rd.u16() / 100.0;
  p->lq = rd.u8();
  p->lasttick = tick();
  auto& n = core_.neighbours();
  n.radar_view().update(*p, false);
  n.tovo_markers().update_radar(*p);
  if (debug()) {
    TovoLog::message("RDR-recv %d: Lat, Lon %f %f\n", id, p->latitude, p->longitude);
    TovoLog::message("RDR-recv:%s\n", hex_bytes(payload).c_str());
  }
}

void RadarTraffic::process_mavlink_radar(const MavMAVLINK_TRAFFIC_REPORT& r) {
  using R = MavMAVLINK_TRAFFIC_REPORT;
  // The debug line is collected along the way and logged once at the end, so a report without a
  // position is logged too.
  std::string text = "MAV radar:";
  appendf(text, "ICAO %u ", r.icao_address);
  appendf(text, "flags: %04x ", r.flags);
  std::string name = (r.flags & R::VALID_CALLSIGN) ? callsign(r.callsign) : std::string();
  // The fallback shows the address in decimal, while decode_sbs() shows the hexadecimal text of
  // its line.
  if (name.empty()) name = "[" + std::to_string(r.icao_address) + "]";
  appendf(text, "callsign <%s> ", name.c_str());
  // No entry is made or renewed here, so one that already exists goes on ageing.
  if (!(r.flags & R::VALID_COORDS)) {
    text += "invald pos ";
  } else {
    RadarPlot* p = list_.find(r.icao_address);
    if (p) {
      p->name = name;
    } else {
      p = &list_.add(r.icao_address);
      p->source = RadarPlot::SOURCE_MAVLINK;
      // Stays false until a report brings a latitude and longitude that are both non-zero.
      p->posvalid = false;
      p->name = name;
      text += " * ";
    }
    p->latitude = r.lat / 1e7;
    p->longitude = r.lon / 1e7;
    appendf(text, "lat %.6f ", p->latitude);
    appendf(text, "lon %.6f ", p->longitude);
    p->state = ADSB;
    p->lasttick = tick();
    // A value whose flag is missing keeps what an earlier report gave. Altitude comes in
    // millimetres: 1500000 becomes 1500 m.
    if (r.flags & R::VALID_ALTITUDE) {
      p->altitude = r.altitude / 1000.0;
      appendf(text, "alt %.1f ", p->altitude);
    }
    if (r.flags & R::VALID_HEADING) {
      // Hundredths of a degree, cut to whole degrees: 27050 becomes 270.
      p->heading = static_cast<uint16_t>(r.heading / 100);
      appendf(text, "heading %u ", r.heading);
    }
    if (r.flags & R::VALID_VELOCITY) {
      // Centimetres per second: 5000 becomes 50 m/s.
      p->speed = r.hor_velocity / 100.0;
      appendf(text, "speed %u ", r.hor_velocity);
    }
    appendf(text, "tslc %u ", r.tslc);
    // For these entries lq holds tslc, which MAVLink defines as the seconds since the last
    // communication.
    p->lq = r.tslc;
    appendf(text, "ticks %u ", p->lasttick);
    auto& n = core_.neighbours();
    n.radar_view().update(*p, debug());
    // A zero coordinate is taken as no position: the row in the window is updated, but the marker
    // is not moved.
    if (r.lat != 0 && r.lon != 0) {
      p->posvalid = true;
      n.tovo_markers().update_radar(*p);
    }
  }
  appendf(text, "size %u\n", static_cast<unsigned>(list_.size()));
  if (debug()) TovoLog::message("%s", text.c_str());
}

void RadarTraffic::decode_sbs(const std::vector<std::string>& fields) {
  const SbsMessage m = SbsMessage::read(fields);
  RadarPlot* p = list_.find(m.id);
  if (p) {
    // Many SBS messages carry no call sign, so an empty one must not wipe a name already known.
    if (!m.callsign.empty()) p->name = m.callsign;
  } else {
    p = &list_.add(m.id);
    p->source = RadarPlot::SOURCE_SBS;
    p->state = SBS;
    p->posvalid = false;
    p->name = m.callsign;
  }
  // The bracketed identity stands in until a message brings a call sign.
  if (p->name.empty()) p->name = "[" + m.hex_id + "]";

  if (m.kind == SbsMessage::Kind::POSITION) {
    // A missing or unreadable coordinate reads as 0, so a zero in either one makes the position
    // invalid.
    const bool valid = m.latitude != 0.0 && m.longitude != 0.0;
    if (valid && m.speed_kt == 0 && m.track == 0 && p->posvalid && p->dt && p->speed == 0.0) {
      // No velocity in the message: course and speed from the last two positions.
      const auto cd = geo::csedist(p->latitude, p->longitude, m.latitude, m.longitude);
      // The entry still holds the previous position here; it is overwritten only after this
      // branch.
      p->heading = static_cast<uint16_t>(cd.course);
      if (m.time) {
        const double secs = m.time.difference(p->dt) / 1e6;
        // Two positions 0.1 nautical miles apart in 2 s give 185.2 / 2 = 92.6 m/s. Equal or
        // backward times leave the speed alone, which also avoids a division by zero.
        if (secs > 0) p->speed = cd.distance * geo::METRES_PER_NM / secs;
      }
      // An empty time is stored as well, so the next position cannot be measured against this one
      // and takes the other branch.
      p->dt = m.time;
    } else {
      p->heading = static_cast<uint16_t>(m.track);
      p->speed = m.speed_kt * kKnots;
      if (valid) p->dt = m.time;
    }
    p->posvalid = valid;
    p->latitude = m.latitude;
    p->longitude = m.longitude;
    p->altitude = m.altitude_ft * kFeet;
    // Only position messages renew the tick; an aircraft that sends nothing but velocities or call
    // signs still ages.
    p->lasttick = tick();
  } else if (m.kind == SbsMessage::Kind::VELOCITY) {
    // Zero also means that the field was empty, so it does not replace a known speed; the track
    // below follows the same rule.
    if (m.speed_kt != 0) p->speed = m.speed_kt * kKnots;
    if (m.track != 0) p->heading = static_cast<uint16_t>(m.track);
  }

  auto& n = core_.neighbours();
  if (p->posvalid) {
    n.tovo_markers().update_radar(*p);
    if (debug()) {
      TovoLog::message(
          "SBS p[1]=%s id=%x calls=%s lat=%f lon=%f alt=%.0f hdg=%u speed=%.1f last=%u\n",
          m.type.c_str(), p->id, p->name.c_str(), p->latitude, p->longitude, p->altitude,
          unsigned{p->heading}, p->speed, p->lasttick);
    }
    n.radar_view().update(*p, debug());
  } else {
    // An entry without a valid position is not kept. A new aircraft whose first message is a
    // velocity or call sign is added above and removed again here, and an invalid position drops
    // one already shown. The pointer must not be used afterwards.
    remove(*p);
  }
}

// The window and the markers are told while the plot still exists; removing it from the list comes
// last because that ends the reference.
void RadarTraffic::remove(RadarPlot& plot) {
  auto& n = core_.neighbours();
  n.radar_view().remove(plot);
  n.tovo_markers().remove_radar(plot);
  list_.remove(plot.id);
}

// ---- ageing and the dump ----

void RadarTraffic::age() {
  const uint32_t now = tick();
  const bool dbg = debug();
  auto& n = core_.neighbours();
  for (auto it = list_.begin(); it != list_.end();) {
    RadarPlot& p = *it;
    // An entry stamped later than now gets age 0, since the unsigned difference would wrap to a
    // huge age and delete it.
    const uint32_t age = now >= p.lasttick ? now - p.lasttick : 0;
    const bool adsb = p.source == RadarPlot::SOURCE_MAVLINK || p.source == RadarPlot::SOURCE_SBS;
    // The oldest limit is tested first so that an entry takes one branch only. At age 6000 it
    // still counts as hidden, at 6001 it is deleted.
    if (age > kDeleted) {
      if (dbg) TovoLog::message("TRAF-DEL %s %u\n", p.name.c_str(), unsigned{p.state});
      if (adsb) {
        n.radar_view().remove(p);
        n.tovo_markers().remove_radar(p);
        // erase() gives the next entry, so the step at the end of the loop must be skipped or one
        // entry would be missed.
        it = list_.erase(it);
        continue;
      }
    } else if (age > kHidden) {
      if (dbg) TovoLog::message("TRAF-HID %s %u\n", p.name.c_str(), unsigned{p.state});
      if (adsb) {
        p.state = HIDDEN;
        // Replaces the whole alert: a standing proximity alert ends, and only the mark of a change
        // remains for the update below.
        p.alert = RadarAlert::SET;
        n.radar_view().update(p, false);
        n.tovo_markers().set_radar_hidden(p);
      }
    } else if (age > kStale && p.state != STALE && p.state != 0) {
      if (dbg) TovoLog::message("TRAF-STALE %s %u\n", p.name.c_str(), unsigned{p.state});
      // Once set, this state keeps the entry out of the branch, so the window and marker are not
      // updated again on every run. An entry in state 0 never becomes stale.
      p.state = STALE;
      p.alert = RadarAlert::SET;
      n.radar_view().update(p, false);
      n.tovo_markers().set_radar_stale(p);
    }
    ++it;
  }
}

void RadarTraffic::dump_radar_db() {
  // The clock's microseconds are cut to the whole Unix seconds this call takes; the ages in the
  // dump go by tick() instead.
  const auto local = Glib::DateTime::create_now_local(core_.timers().wall_clock_us() / 1000000);
  radar_dump::write(dump_folder_, local, list_, tick());
}
