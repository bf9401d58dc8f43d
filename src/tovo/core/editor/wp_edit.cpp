// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/wp_edit.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/input_parser.hpp"

namespace wp_edit {

namespace {

constexpr std::pair<WPEditMask, MSPAction> kModifiers[] = {
    {WPEditMask::SETHEAD, MSPAction::SET_HEAD},
    {WPEditMask::JUMP, MSPAction::JUMP},
    {WPEditMask::RTH, MSPAction::RTH},
};

// The modifier row of kind act directly after index (among the modifier rows that follow).
std::optional<size_t> modifier_row(const std::vector<WpRow>& rows, MSPAction act, size_t index) {
  for (size_t i = index + 1; i < rows.size() && wp_rows::is_modifier(rows[i].action); ++i)
    if (rows[i].action == act) return i;
  return std::nullopt;
}

void set_modifier(WpRow& row, MSPAction act, double p1, double p2) {
  row.action = act;
  row.type = msp::get_wpname(act);
  row.lat = row.lon = 0;
  row.alt = 0;
  row.int3 = 0;
  row.int1 = p1;
  row.int2 = p2;
}

}  // namespace

EditItem hand_over(const std::vector<WpRow>& rows, size_t index, int elevation,
                   int home_elevation) {
  EditItem e;
  const WpRow& r = rows.at(index);
  e.p1 = r.int1;
  e.p2 = r.int2;
  e.no = wp_rows::number_of(rows, index);
  e.alt = r.alt;
  e.mask = r.int3;
  e.elevation = elevation;
  e.home_elevation = home_elevation;
  e.action = static_cast<int>(r.action);
  e.flag = static_cast<uint8_t>(r.flag);
  for (size_t i = index + 1; i < rows.size() && wp_rows::is_modifier(rows[i].action); ++i) {
    const WpRow& m = rows[i];
    if (m.is(MSPAction::JUMP)) {
      e.jump_wp = static_cast<int>(m.int1);
      e.jump_count = static_cast<int>(m.int2);
      e.optional |= static_cast<uint8_t>(WPEditMask::JUMP);
    } else if (m.is(MSPAction::SET_HEAD)) {
      e.heading = static_cast<int>(m.int1);
      e.optional |= static_cast<uint8_t>(WPEditMask::SETHEAD);
    } else if (m.is(MSPAction::RTH)) {
      e.rth_land = static_cast<int>(m.int1);
      e.optional |= static_cast<uint8_t>(WPEditMask::RTH);
    }
  }
  return e;
}

namespace {

// Why the JUMP after the point in `out` (the rows as the answer leaves them) is refused, if
// it is: the checks of a JUMP target typed into the list, on the numbers the rows will have.
// Only a JUMP that is new, changed or moved is checked: one loaded as it is stays editable.
std::optional<std::string> refused_jump(const std::vector<WpRow>& rows,
                                        const std::vector<WpRow>& out, size_t index,
                                        const EditItem& handed, const EditItem& answer) {
  const auto j = modifier_row(out, MSPAction::JUMP, index);
  if (!j) return std::nullopt;
  const auto was = modifier_row(rows, MSPAction::JUMP, index);
  const bool same = was && handed.has(WPEditMask::JUMP) && answer.jump_wp == handed.jump_wp &&
                    answer.jump_count == handed.jump_count &&
                    wp_rows::number_of(rows, *was) == wp_rows::number_of(out, *j);
  if (same) return std::nullopt;
  if (answer.jump_count < -1)
    return "JUMP repeat count " + std::to_string(answer.jump_count) + " is below -1";
  // The last id once the list is renumbered: the count of numbered rows.
  const int lastid = static_cast<int>(std::count_if(
      out.begin(), out.end(), [](const WpRow& r) { return !r.is(MSPAction::UNASSIGNED); }));
  auto trial = out;
  if (wp_rows::edit_cell(trial, *j, ListBoxWY_Columns::INT1, std::to_string(answer.jump_wp),
                         lastid) == wp_rows::EditResult::Dropped)
    return "JUMP target WP " + std::to_string(answer.jump_wp) + " is not allowed";
  return std::nullopt;
}

}  // namespace

Applied apply(std::vector<WpRow> rows, size_t index, const EditItem& handed, const EditItem& answer,
              std::optional<geo::Position> home, int& lastid) {
  Applied a;
  if (index >= rows.size()) {
    a.rows = std::move(rows);
    return a;
  }
  std::vector<WpRow> out = rows;
  int out_lastid = lastid;
  WpRow& r = out[index];
  if (answer.flag == MissionItem::FLAG_HOME) {
    // Without a mission home the point keeps its place rather than going to 0°N 0°E.
    if (home) {
      r.lat = home->lat;
      r.lon = home->lon;
    }
    r.flag = MissionItem::FLAG_HOME;
  } else {
    r.flag = 0;
  }
  r.idx = std::to_string(answer.no);
  r.action = static_cast<MSPAction>(answer.action);
  r.type = msp::get_wpname(answer.action);
  r.alt = answer.alt;
  r.int1 = answer.p1;
  r.int2 = answer.p2;
  r.int3 = answer.mask;

  // Unticked modifiers go as rows, before any row is added, so that a row made below can
  // never be taken for one that was to go.
  std::vector<size_t> gone;
  for (const auto& [bit, act] : kModifiers)
    if (!answer.has(bit) && handed.has(bit))
      if (auto i = modifier_row(out, act, index)) gone.push_back(*i);
  std::sort(gone.rbegin(), gone.rend());
  for (size_t i : gone) out.erase(out.begin() + static_cast<long>(i));

  for (const auto& [bit, act] : kModifiers) {
    if (!answer.has(bit)) continue;
    const size_t j = wp_rows::next_row_for(out, act, index, out_lastid);
    if (act == MSPAction::SET_HEAD) set_modifier(out[j], act, answer.heading, 0);
    if (act == MSPAction::JUMP) set_modifier(out[j], act, answer.jump_wp, answer.jump_count);
    if (act == MSPAction::RTH) set_modifier(out[j], act, answer.rth_land, 0);
  }

  // A JUMP from the dialog passes the checks of a JUMP typed into the list, where it will
  // stand: ticking or unticking SET_HEAD with it moves its number.
  if (answer.has(WPEditMask::JUMP)) {
    if (auto why = refused_jump(rows, out, index, handed, answer)) {
      a.rows = std::move(rows);
      a.refused = std::move(why);
      return a;
    }
  }
  lastid = out_lastid;
  const bool jump_changed =
      answer.jump_wp != handed.jump_wp || answer.jump_count != handed.jump_count;
  a.renumber = !gone.empty() || answer.optional != handed.optional ||
               answer.action != handed.action || jump_changed;
  a.rows = std::move(out);
  return a;
}

double read_real(std::string_view text) { return input_parser::locale_parse(text); }

int read_int(std::string_view text) {
  const std::string s(text);
  const long v = std::strtol(s.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace wp_edit
