// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/wp_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/input_parser.hpp"
#include "base/pos_format.hpp"
#include "base/units.hpp"

namespace wp_rows {

namespace {

std::string number_text(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%i", n);
  return b;
}

std::string fixed(int decimals, double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// Narrower than is_geographic: SET_POI has a position but is left out, so edit_cell refuses it as
// a JUMP target.
bool can_be_jumped_to(MSPAction a) {
  return a == MSPAction::WAYPOINT || a == MSPAction::POSHOLD_UNLIM ||
         a == MSPAction::POSHOLD_TIME || a == MSPAction::LAND;
}

}  // namespace

bool is_modifier(MSPAction a) {
  return a == MSPAction::RTH || a == MSPAction::JUMP || a == MSPAction::SET_HEAD;
}

bool is_geographic(MSPAction a) {
  return a == MSPAction::WAYPOINT || a == MSPAction::POSHOLD_UNLIM ||
         a == MSPAction::POSHOLD_TIME || a == MSPAction::SET_POI || a == MSPAction::LAND;
}

Imported import_mission(const Mission& ms, bool autoland) {
  Imported r;
  for (const auto& it : ms.ways()) {
    // Counts every item, RTH included, so the numbers stay equal to the positions in the mission
    // even though an RTH row shows none.
    r.lastid++;
    WpRow row;
    row.action = static_cast<MSPAction>(it.action);
    row.type = msp::get_wpname(it.action);
    row.lat = it.lat;
    row.lon = it.lon;
    row.alt = it.alt;
    row.int3 = it.param3;
    switch (row.action) {
      case MSPAction::RTH:
        r.have_rth = true;
        // Autoland forces P1 to 1 whatever the item holds. Without it only 1 marks a landing RTH,
        // and any other value is carried over as it stands.
        if (autoland) {
          r.autolanded++;
          r.rth_lands = true;
          row.int1 = 1;
        } else if (it.param1 == 1) {
          r.rth_lands = true;
          row.int1 = 1;
        } else {
          row.int1 = it.param1;
        }
        row.int2 = 0;
        break;
      case MSPAction::WAYPOINT:
      case MSPAction::LAND:
        row.idx = number_text(r.lastid);
        // The mission holds leg speeds times 100: a param1 of 250 becomes 2.5 here, and to_items
        // turns it back through export_centi. On POSHOLD_TIME the speed is param2 instead.
        row.int1 = it.param1 / 100.0;
        row.int2 = it.param2;
        break;
      case MSPAction::POSHOLD_TIME:
        row.idx = number_text(r.lastid);
        row.int1 = it.param1;
        row.int2 = it.param2 / 100.0;
        break;
      default:
        row.idx = number_text(r.lastid);
        row.int1 = it.param1;
        row.int2 = it.param2;
        break;
    }
    // Every flag other than FLAG_HOME is cleared, so passing rows through a mission, as renumbered
    // and delete_ids do, drops such flags too.
    row.flag = it.flag == MissionItem::FLAG_HOME ? MissionItem::FLAG_HOME : 0;
    if (is_geographic(row.action)) {
      r.elev_points.push_back({it.lat, it.lon});
      // This is the point's 1-based number, not its index in rows. Both lists grow together here
      // and at the home below, so equal positions in them belong to the same point.
      r.elev_indices.push_back(r.lastid);
    }
    r.rows.push_back(std::move(row));
  }
  // homey is the latitude and homex the longitude, in the same order as the points above. The home
  // goes last, after all mission points.
  if (ms.homey != 0.0 && ms.homex != 0.0) {
    r.home = geo::Position{ms.homey, ms.homex};
    r.elev_points.push_back(*r.home);
    r.elev_indices.push_back(-1);
  }
  return r;
}

int32_t export_centi(double v) {
  // The value times 100 is rarely exact in binary (0.29 * 100 is 28.999999999999996), so a
  // millionth in its direction comes before the truncation.
  const double c = v * 100.0;
  // The sign test matters below zero: -0.29 comes to about -29.000001 and truncates to -29, where
  // adding the millionth would leave -28. Values stored by edit_cell stay within 32767, so the
  // product fits an int32.
  return static_cast<int32_t>(c + (c < 0 ? -1e-6 : 1e-6));
}

std::vector<MissionItem> to_items(const std::vector<WpRow>& rows) {
  std::vector<MissionItem> items;
  int n = 0;
  for (const auto& row : rows) {
    // A skipped row uses up no number: WAYPOINT, UNASSIGNED, LAND give items 1 and 2.
    // row_for_number and number_of count the same way and must stay in step with this.
    if (row.is(MSPAction::UNASSIGNED)) continue;
    MissionItem it;
    it.no = ++n;
    it.action = static_cast<int32_t>(row.action);
    it.lat = row.lat;
    it.lon = row.lon;
    it.alt = row.alt;
    const bool p1_speed = row.is(MSPAction::WAYPOINT) || row.is(MSPAction::LAND);
    // Parameters that are not speeds lose their fraction: a P1 of 2.9 on a POSHOLD_TIME row is
    // exported as 2.
    it.param1 = p1_speed ? export_centi(row.int1) : static_cast<int32_t>(row.int1);
    it.param2 =
        row.is(MSPAction::POSHOLD_TIME) ? export_centi(row.int2) : static_cast<int32_t>(row.int2);
    it.param3 = row.int3;
    it.flag = static_cast<uint8_t>(row.flag & 0xff);
    items.push_back(it);
  }
  return items;
}

// The inverse of number_of: it turns a number such as a JUMP target or MissionItem::no into an
// index that can be used on rows.
std::optional<size_t> row_for_number(const std::vector<WpRow>& rows, int number) {
  if (number < 1) return std::nullopt;
  int n = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].is(MSPAction::UNASSIGNED)) continue;
    if (++n == number) return i;
  }
  return std::nullopt;
}

int number_of(const std::vector<WpRow>& rows, size_t index) {
  // 0 is no point's number, so passing it on to row_for_number finds nothing.
  if (index >= rows.size() || rows[index].is(MSPAction::UNASSIGNED)) return 0;
  int n = 0;
  for (size_t i = 0; i <= index; ++i)
    if (!rows[i].is(MSPAction::UNASSIGNED)) ++n;
  return n;
}

// The round trip rebuilds idx and type, drops rows without an action and leaves every tip unset.
// Speeds come back cut to hundredths. Autoland is off, so the P1 of RTH rows is not forced to 1.
std::vector<WpRow> renumbered(const std::vector<WpRow>& rows) {
  Mission m;
  m.set_ways(to_items(rows));
  return import_mission(m, false).rows;
}

TypeChange update_type(std::vector<WpRow>& rows, size_t index, std::string_view typ,
                       geo::Position centre) {
  if (index >= rows.size()) return TypeChange::None;
  WpRow& row = rows[index];
  const auto a = static_cast<MSPAction>(msp::lookup_name(typ));
  if (a == row.action) return TypeChange::None;
  if (a == MSPAction::JUMP) {
    // Refuses the first point and rows without an action. The new JUMP therefore gets number 3 or
    // more, and its default target 1 lies at least two away, the distance edit_cell also demands.
    if (number_of(rows, index) <= 1) return TypeChange::None;
    WpRow j;
    j.action = MSPAction::JUMP;
    j.type = "JUMP";
    j.int1 = 1;
    j.int2 = 1;
    // The insertion can move the vector's storage, which leaves the reference row invalid, so the
    // function returns without using it again. The RTH branch changes row before its own insertion
    // for the same reason.
    rows.insert(rows.begin() + static_cast<long>(index) + 1, std::move(j));
    return TypeChange::Changed;
  }
  if (a == MSPAction::RTH) {
    // An unlimited hold does not end by itself, so the mission would not get as far as the RTH
    // after it. The row becomes a WAYPOINT first, with P1 cleared.
    if (row.is(MSPAction::POSHOLD_UNLIM)) {
      row.action = MSPAction::WAYPOINT;
      row.type = "WAYPOINT";
      row.int1 = 0;
    }
    WpRow r;
    r.action = MSPAction::RTH;
    r.type = "RTH";
    rows.insert(rows.begin() + static_cast<long>(index) + 1, std::move(r));
    return TypeChange::RthAdded;
  }
  row.action = a;
  row.type = std::string(typ);
  // P1 and P2 change meaning with the action, so old values are cleared where they would be
  // misread: the 5 m/s of a WAYPOINT would otherwise become a hold of 5 seconds.
  switch (a) {
    case MSPAction::SET_HEAD:
      row.lat = row.lon = 0;
      row.alt = 0;
      break;
    case MSPAction::POSHOLD_TIME: row.int1 = row.int2 = 0; break;
    case MSPAction::WAYPOINT:
    case MSPAction::SET_POI:
    case MSPAction::LAND:
      // Latitude and longitude are filled separately, each only when zero. A former SET_HEAD row,
      // whose position was zeroed, lands on the centre, while a row that already had a position
      // stays where it is.
      if (row.lat == 0) row.lat = centre.lat;
      if (row.lon == 0) row.lon = centre.lon;
      row.int1 = row.int2 = 0;
      row.int3 = 0;
      break;
    case MSPAction::POSHOLD_UNLIM:
      row.int1 = row.int2 = 0;
      row.int3 = 0;
      break;
    default: break;
  }
  return TypeChange::Changed;
}

// A JUMP row counts even when its own number is among ids, so selecting a JUMP together with its
// target is still refused.
std::optional<int> refused_deletion(const std::vector<WpRow>& rows, const std::vector<int>& ids) {
  for (int n : ids)
    for (const auto& row : rows)
      if (row.is(MSPAction::JUMP) && static_cast<int>(row.int1) == n) return n;
  return std::nullopt;
}

// The ids are matched against the numbers from before the deletion, in one pass: removing 2 and 4
// from five points takes exactly those two, with no shift in between. Numbers that no row has are
// ignored.
std::vector<WpRow> delete_ids(const std::vector<WpRow>& rows, const std::vector<int>& ids) {
  std::vector<MissionItem> kept;
  for (const auto& it : to_items(rows))
    if (std::find(ids.begin(), ids.end(), it.no) == ids.end()) kept.push_back(it);
  Mission m;
  m.set_ways(std::move(kept));
  return import_mission(m, false).rows;
}

// Takes a number but returns an index into rows. A SET_HEAD row directly after the point is not
// chosen; the point itself is then the target.
std::optional<size_t> pop_delete_target(const std::vector<WpRow>& rows, int number) {
  auto r = row_for_number(rows, number);
  if (!r) return std::nullopt;
  const size_t next = *r + 1;
  if (next < rows.size() && (rows[next].is(MSPAction::RTH) || rows[next].is(MSPAction::JUMP)))
    return next;
  return r;
}

// The scan covers only the modifiers directly after index. For WAYPOINT, SET_HEAD, WAYPOINT with
// index 0 and act JUMP it stops at 2, so the JUMP goes in behind the SET_HEAD and still belongs to
// the first point.
size_t next_row_for(std::vector<WpRow>& rows, MSPAction act, size_t index, int& lastid) {
  size_t at = index + 1;
  for (size_t i = index + 1; i < rows.size(); ++i) {
    if (rows[i].action == act) return i;
    if (!is_modifier(rows[i].action)) {
      at = i;
      break;
    }
  }
  WpRow row;
  row.action = act;
  row.type = msp::get_wpname(act);
  // The number continues from lastid and is not the row's position, so IDX may be out of order
  // until the rows are renumbered.
  row.idx = number_text(++lastid);
  // The bound turns an index beyond the end into an append. After the insertion size() - 1 equals
  // the old size, so the line below returns the place really used.
  rows.insert(rows.begin() + static_cast<long>(std::min(at, rows.size())), std::move(row));
  return std::min(at, rows.size() - 1);
}

// Returns a number fit for delete_ids, not an index as next_row_for does. The search ends at the
// first row that is no modifier, so the modifiers of a later point are not found.
std::optional<int> try_delete_for(const std::vector<WpRow>& rows, MSPAction act, size_t index) {
  for (size_t i = index + 1; i < rows.size() && is_modifier(rows[i].action); ++i)
    if (rows[i].action == act) return number_of(rows, i);
  return std::nullopt;
}

bool validate_mission(const std::vector<WpRow>& rows, const std::vector<MissionItem>& items) {
  if (items.size() != rows.size()) return false;
  // The rows are exported before comparing, so differences that export removes do not count: a
  // speed of 2.504 m/s matches a param1 of 250.
  const auto mine = to_items(rows);
  for (size_t i = 0; i < mine.size(); ++i) {
    const auto& a = mine[i];
    if (i >= items.size()) return false;
    const auto& b = items[i];
    if (a.action != b.action || std::fabs(a.lat - b.lat) > 1e-6 ||
        std::fabs(a.lon - b.lon) > 1e-6 || a.alt != b.alt || a.param1 != b.param1 ||
        a.param2 != b.param2 || a.param3 != b.param3)
      return false;
  }
  return true;
}

// Works in three steps: parse by column and action, check, then store. The row is written only
// after all checks have passed, so a dropped value leaves the old one in place.
EditResult edit_cell(std::vector<WpRow>& rows, size_t index, ListBoxWY_Columns column,
                     std::string_view text, int lastid, std::optional<bool>* rth_lands) {
  if (index >= rows.size()) return EditResult::Dropped;
  WpRow& row = rows[index];
  const MSPAction act = row.action;
  // The limits start at the signed 16-bit range, which holds for INT1, INT2 and INT3; the position
  // and altitude columns set their own.
  double v = 0, lo = -32768, hi = 32767;
  using C = ListBoxWY_Columns;
  switch (column) {
    case C::LAT:
      v = input_parser::get_latitude(text);
      lo = -90, hi = 90;
      break;
    case C::LON:
      v = input_parser::get_longitude(text);
      lo = -180, hi = 180;
      break;
    case C::ALT:
      v = input_parser::get_scaled_real(text, "d");
      lo = -10000, hi = 10000;
      break;
    case C::INT1:
      if (act == MSPAction::WAYPOINT || act == MSPAction::LAND)
        v = input_parser::get_scaled_real(text, "s");
      else
        v = input_parser::locale_parse(text);
      break;
    // P2 is a speed on POSHOLD_TIME, an elevation on LAND and a plain number elsewhere.
    // display_text makes the same distinction and must change together with this.
    case C::INT2:
      if (act == MSPAction::POSHOLD_TIME)
        v = input_parser::get_scaled_real(text, "s");
      else if (act == MSPAction::LAND)
        v = input_parser::get_scaled_real(text, "d");
      else
        v = input_parser::locale_parse(text);
      break;
    case C::INT3: v = input_parser::locale_parse(text); break;
    default: return EditResult::Dropped;
  }
  if (column == C::INT1 && act == MSPAction::JUMP) {
    // The target is looked up by number: an RTH row has a number but no IDX text, and must
    // not become a target.
    const int t = static_cast<int>(v);
    // A JUMP may not target itself or a direct neighbour: as number 5 it refuses 4, 5 and 6, while
    // 3 passes if that row can be jumped to.
    const int n = number_of(rows, index);
    if (t < 1 || std::abs(t - n) <= 1 || t > lastid) return EditResult::Dropped;
    if (auto r = row_for_number(rows, t); r && !can_be_jumped_to(rows[*r].action))
      return EditResult::Dropped;
  }
  if (column == C::INT1 && act == MSPAction::RTH && rth_lands) *rth_lands = v != 0;
  // Written as a negated range test so that a NaN, which fails both comparisons, is dropped as
  // well.
  if (!(v >= lo && v <= hi)) return EditResult::Dropped;
  switch (column) {
    case C::LAT: row.lat = v; break;
    case C::LON: row.lon = v; break;
    case C::ALT: row.alt = static_cast<int>(v); break;
    case C::INT1: row.int1 = v; break;
    case C::INT2: row.int2 = v; break;
    default: row.int3 = static_cast<int>(v); break;
  }
  // Typing an altitude on a WAYPOINT only gives Stored, whereas any accepted edit on a JUMP row
  // asks for a redraw.
  const bool redraw = act == MSPAction::JUMP || column == C::LAT || column == C::LON ||
                      (column == C::INT1 && act == MSPAction::RTH) ||
                      (column == C::INT3 && act == MSPAction::WAYPOINT);
  return redraw ? EditResult::Redraw : EditResult::Stored;
}

std::string display_text(const WpRow& row, ListBoxWY_Columns column, bool dms) {
  using C = ListBoxWY_Columns;
  switch (column) {
    case C::LAT: return pos_format::lat(row.lat, dms);
    case C::LON: return pos_format::lon(row.lon, dms);
    case C::ALT: {
      char b[32];
      // Rounds to the nearest whole unit, since a converted altitude is seldom whole: 99.6 shows
      // as 100, not 99.
      std::snprintf(b, sizeof b, "%ld", std::lround(units::distance(row.alt)));
      return b;
    }
    case C::INT1:
      if (row.is(MSPAction::WAYPOINT) || row.is(MSPAction::LAND))
        return fixed(1, units::speed(row.int1));
      return fixed(0, row.int1);
    case C::INT2:
      if (row.is(MSPAction::POSHOLD_TIME)) return fixed(1, units::speed(row.int2));
      if (row.is(MSPAction::LAND)) return fixed(0, units::distance(row.int2));
      return fixed(0, row.int2);
    case C::INT3: return number_text(row.int3);
    default: return {};
  }
}

// The six titles stand for LAT to INT3 in store order. An empty title blanks the heading, unlike a
// nullopt result.
std::optional<std::array<const char*, 6>> column_titles(MSPAction action) {
  using A = std::array<const char*, 6>;
  switch (action) {
    case MSPAction::WAYPOINT: return A{"Lat", "Lon", "Alt", "Spd", "", "R/A"};
    case MSPAction::POSHOLD_UNLIM:
    case MSPAction::SET_POI: return A{"Lat", "Lon", "Alt", "", "", "R/A"};
    case MSPAction::POSHOLD_TIME: return A{"Lat", "Lon", "Alt", "Secs", "Spd", "R/A"};
    case MSPAction::RTH: return A{"", "", "Alt", "Land", "", ""};
    case MSPAction::JUMP: return A{"", "", "", "WP#", "Rpt", ""};
    case MSPAction::SET_HEAD: return A{"", "", "", "Head", "", ""};
    case MSPAction::LAND: return A{"Lat", "Lon", "Alt", "Spd", "Elv", "R/A"};
    default: return std::nullopt;
  }
}

MenuSensitivity menu_sensitivity(const std::vector<WpRow>& rows,
                                 const std::vector<size_t>& selected, uint32_t usedby) {
  MenuSensitivity s;
  if (!rows.empty()) {
    s.clear_mission = true;
    // Only the lowest bit of usedby matters here, and an empty list keeps the item off whatever
    // the bits say.
    s.clear_home = (usedby & 1) != 0;
  }
  if (!selected.empty()) {
    s.delete_selection = true;
    // Selected indices beyond the list are skipped, so an outdated selection does not read past
    // the end.
    const bool any_geo = std::any_of(selected.begin(), selected.end(), [&](size_t i) {
      return i < rows.size() && !is_modifier(rows[i].action);
    });
    if (any_geo) s.speeds = s.alts = s.delta = true;
    // Looks at all rows, not just the selected ones: with only an RTH selected, conversion is
    // still offered if the list has a point that is no modifier.
    s.convert_alts = std::any_of(rows.begin(), rows.end(),
                                 [](const WpRow& r) { return !is_modifier(r.action); });
  }
  if (selected.size() == 1 && selected[0] < rows.size()) {
    // Both moves are offered for any single selected row, the first and last included.
    s.move_up = s.move_down = true;
    s.add_shape = rows[selected[0]].is(MSPAction::SET_POI);
    s.land_offset = rows[selected[0]].is(MSPAction::LAND);
  }
  return s;
}

}  // namespace wp_rows
