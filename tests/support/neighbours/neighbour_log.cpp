// SPDX-License-Identifier: GPL-3.0-or-later
#include "neighbour_log.hpp"

#include <glib.h>

#include <charconv>

// Every entry ends with a newline, the last one included, so an empty log gives an empty string.
std::string NeighbourLog::text() const {
  std::string out;
  for (const auto& e : entries_) {
    out += e;
    out += '\n';
  }
  return out;
}

// substr clamps to the entry's length, so an entry shorter than the prefix simply compares
// unequal. An empty prefix counts every entry.
size_t NeighbourLog::count(std::string_view prefix) const {
  size_t n = 0;
  for (const auto& e : entries_)
    if (std::string_view(e).substr(0, prefix.size()) == prefix) ++n;
  return n;
}

// Compares whole entries, arguments and closing parenthesis included; use count for a match on the
// beginning.
bool NeighbourLog::contains(std::string_view entry) const {
  for (const auto& e : entries_)
    if (e == entry) return true;
  return false;
}

namespace {

// to_chars ignores the locale and, without a precision, writes the fewest digits that read back as
// the same value of type T. T therefore matters: 0.1f gives "0.1", but widened to double first it
// would give "0.10000000149011612".
template <class T>
std::string shortest(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so the end of the text is taken from r.ptr.
  return std::string(buf, r.ptr);
}

// Whether `markup` parses as the body of one element, as a markup label reads it.
bool markup_parses(std::string_view markup) {
  // GMarkup wants a single root element, so plain text such as "5 m" would be refused without this
  // wrapper.
  const std::string doc = "<markup>" + std::string(markup) + "</markup>";
  // With no callbacks set, only well-formedness is tested; an unknown tag name passes.
  GMarkupParser parser{};
  GMarkupParseContext* ctx =
      g_markup_parse_context_new(&parser, GMarkupParseFlags(0), nullptr, nullptr);
  // end_parse reports a document that stops midway. The && keeps it from being called on a context
  // whose parse has already failed.
  const bool ok = g_markup_parse_context_parse(ctx, doc.data(), gssize(doc.size()), nullptr) &&
                  g_markup_parse_context_end_parse(ctx, nullptr);
  g_markup_parse_context_free(ctx);
  return ok;
}

}  // namespace

// Keeps a reference to the log, which must outlive this object. Nothing reaches the log's entries
// until end is called, though faults are added as soon as an argument is checked.
LogCall::LogCall(NeighbourLog& log, std::string_view iface, std::string_view member)
    : log_(log), where_(std::string(iface) + "." + std::string(member)) {
  text_ = where_ + "(";
}

// Adds one argument, with a separator before all but the first. A record or list must arrive here
// as one finished piece, or its parts would be logged as separate arguments.
void LogCall::put(std::string_view piece) {
  if (!first_) text_ += ", ";
  first_ = false;
  text_ += piece;
}

// Fields are parted by a space, unlike arguments, so {{"lat", "1"}, {"lon", "2"}} becomes "{lat=1
// lon=2}". The values are not checked here; callers check their texts beforehand.
void LogCall::put_record(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string rec = "{";
  bool first = true;
  for (const auto& [name, value] : fields) {
    if (!first) rec += ' ';
    first = false;
    rec += name;
    rec += '=';
    rec += value;
  }
  rec += '}';
  put(rec);
}

// Because the length is passed, a NUL byte inside the text counts as invalid as well. A fault does
// not stop the call: the text is still logged as it is.
void LogCall::check_utf8(std::string_view s) {
  if (!g_utf8_validate(s.data(), gssize(s.size()), nullptr))
    log_.fault(where_ + ": text is not UTF-8");
}

void LogCall::arg(std::string_view s) {
  check_utf8(s);
  put(s);
}

// Text that is not UTF-8 earns two faults, since GMarkup refuses it too.
void LogCall::arg(Markup m) {
  check_utf8(m.text);
  if (!markup_parses(m.text)) log_.fault(where_ + ": markup does not parse");
  put(m.text);
}

void LogCall::arg(Path p) { put(p.text); }

// Separate overloads for double and float keep a float from being widened and printed with extra
// digits.
void LogCall::arg(double d) { put(shortest(d)); }
void LogCall::arg(float f) { put(shortest(f)); }

// Moves the text out, so call this once, after the last argument. There is no destructor to write
// the entry if it is forgotten.
void LogCall::end() {
  text_ += ')';
  log_.add(std::move(text_));
}

namespace {
// Formats one record field by its type. The bool branch must precede to_string, which would print
// 1 or 0; 8-bit integers come out as numbers, not characters.
template <class T>
std::string n(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    return shortest(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else {
    return std::to_string(v);
  }
}
}  // namespace

void LogCall::arg(const Mission& m) { put_record({{"points", n(m.size())}}); }

// Logs only the size of each mission, so two missions of 2 and 0 points give "[{points=2}
// {points=0}]" and an empty vector gives "[]".
void LogCall::arg(const std::vector<Mission>& missions) {
  std::string list = "[";
  for (size_t i = 0; i < missions.size(); ++i) {
    if (i) list += ' ';
    list += "{points=" + n(missions[i].size()) + "}";
  }
  list += ']';
  put(list);
}

// The name is the one free text in this record, hence the check before put_record.
void LogCall::arg(const RadarPlot& r) {
  check_utf8(r.name);
  put_record({{"id", n(r.id)},
              {"name", r.name},
              {"lat", n(r.latitude)},
              {"lon", n(r.longitude)},
              {"alt", n(r.altitude)},
              {"state", n(r.state)},
              {"source", n(r.source)}});
}

void LogCall::arg(const SafeHome& h) {
  put_record({{"enabled", n(h.enabled)}, {"lat", n(h.lat)}, {"lon", n(h.lon)}});
}

void LogCall::arg(const CurrData& c) {
  put_record({{"valid", n(c.amps_valid)}, {"centi_amps", n(c.centi_amps)}, {"mah", n(c.mah)}});
}

void LogCall::arg(const Odostats& o) {
  put_record({{"distance", n(o.distance)},
              {"speed", n(o.speed)},
              {"alt", n(o.alt)},
              {"range", n(o.range)},
              {"time", n(o.time)}});
}

// The labels are part of the logged text and may differ from the member names, as "rx" for
// rxbytes. Renaming one changes what contains and last return.
void LogCall::arg(const TelemStats& t) {
  put_record({{"elapsed", n(t.elapsed)},
              {"rx", n(t.rxbytes)},
              {"tx", n(t.txbytes)},
              {"msgs", n(t.msgs)},
              {"timeouts", n(t.timeouts)},
              {"avg_cycle", n(t.avg_cycle)}});
}

void LogCall::arg(const MSP_ALTITUDE& a) {
  put_record({{"estalt", n(a.estalt)}, {"vario", n(a.vario)}});
}

void LogCall::arg(const MSP_ATTITUDE& a) {
  put_record({{"angx", n(a.angx)}, {"angy", n(a.angy)}, {"heading", n(a.heading)}});
}

void LogCall::arg(const MSP_COMP_GPS& c) {
  put_record({{"range", n(c.range)}, {"direction", n(c.direction)}, {"update", n(c.update)}});
}

void LogCall::arg(const MSP_NAV_STATUS& s) {
  put_record({{"gps_mode", n(s.gps_mode)},
              {"nav_state", n(s.nav_state)},
              {"action", n(s.action)},
              {"wp", n(s.wp_number)},
              {"error", n(s.nav_error)},
              {"bearing", n(s.target_bearing)}});
}

void LogCall::arg(const MSP_GPSSTATISTICS& g) {
  put_record({{"last_dt", n(g.last_msg_dt)},
              {"errors", n(g.errors)},
              {"timeouts", n(g.timeouts)},
              {"packets", n(g.packet_count)},
              {"hdop", n(g.hdop)},
              {"eph", n(g.eph)},
              {"epv", n(g.epv)}});
}

void LogCall::arg(const MSP_RADIO& r) {
  put_record({{"rxerrors", n(r.rxerrors)},
              {"localrssi", n(r.localrssi)},
              {"remrssi", n(r.remrssi)},
              {"noise", n(r.noise)},
              {"remnoise", n(r.remnoise)}});
}

void LogCall::arg(const MSP_NAV_POSHOLD& p) {
  put_record({{"user_control_mode", n(p.user_control_mode)},
              {"max_auto_speed", n(p.max_auto_speed)},
              {"max_manual_speed", n(p.max_manual_speed)},
              {"mc_hover_throttle", n(p.mc_hover_throttle)}});
}

void LogCall::arg(const MSP_FW_CONFIG& f) {
  put_record({{"cruise_throttle", n(f.cruise_throttle)},
              {"min_throttle", n(f.min_throttle)},
              {"max_throttle", n(f.max_throttle)},
              {"loiter_radius", n(f.loiter_radius)}});
}

void LogCall::arg(const MSP_NAV_CONFIG& c) {
  put_record({{"wp_radius", n(c.wp_radius)},
              {"safe_wp_distance", n(c.safe_wp_distance)},
              {"rth_altitude", n(c.rth_altitude)},
              {"max_wp_number", n(c.max_wp_number)}});
}

void LogCall::arg(const LTM_AFRAME& a) {
  put_record({{"pitch", n(a.pitch)}, {"roll", n(a.roll)}, {"heading", n(a.heading)}});
}

void LogCall::arg(const LTM_SFRAME& s) {
  put_record({{"vbat", n(s.vbat)},
              {"vcurr", n(s.vcurr)},
              {"rssi", n(s.rssi)},
              {"airspeed", n(s.airspeed)},
              {"flags", n(s.flags)}});
}

void LogCall::arg(const MavMAVLINK_VFR_HUD& h) {
  put_record({{"alt", n(h.alt)}, {"climb", n(h.climb)}, {"heading", n(h.heading)}});
}

void LogCall::arg(const MavMAVLINK_ATTITUDE& a) {
  put_record({{"roll", n(a.roll)}, {"pitch", n(a.pitch)}, {"yaw", n(a.yaw)}});
}

// The loop goes over pointers so that the six strings are not copied. Each invalid one adds its
// own fault, but the fault names the call, not the label.
void LogCall::arg(const GPSInfoView::Labels& l) {
  for (auto s : {&l.sats, &l.lat, &l.lon, &l.alt, &l.dirn, &l.speed}) check_utf8(*s);
  put_record({{"sats", l.sats},
              {"lat", l.lat},
              {"lon", l.lon},
              {"alt", l.alt},
              {"dirn", l.dirn},
              {"speed", l.speed}});
}
