// SPDX-License-Identifier: GPL-3.0-or-later
// wp_edit: the "Edit WP" hand-over without the toolkit. A point and the modifier rows that
// follow it (SET_HEAD, JUMP, RTH) become one EditItem for the waypoint edit dialog; the
// dialog's answer is applied back to the rows. Also the dialog's readers of typed numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/enum_table.hpp"
#include "base/geo.hpp"
#include "core/editor/wp_rows.hpp"

// Which modifier rows follow the edited point (bits).
enum class WPEditMask : uint8_t { SETHEAD = 1, JUMP = 2, RTH = 4 };

template <>
struct EnumTraits<WPEditMask> {
  using E = WPEditMask;
  static constexpr EnumEntry<E> entries[] = {
      {E::SETHEAD, "WP_EDIT_MASK_SETHEAD", "sethead"},
      {E::JUMP, "WP_EDIT_MASK_JUMP", "jump"},
      {E::RTH, "WP_EDIT_MASK_RTH", "rth"},
  };
};

struct EditItem {
  double p1 = 0.0;  // m/s (WAYPOINT, POSHOLD_UNLIM, LAND), seconds (POSHOLD_TIME)
  double p2 = 0.0;  // m/s (POSHOLD_TIME), land altitude (LAND)
  int no = 0;
  int alt = 0;
  int mask = 0;  // bit 0 AMSL, bits 1 to 4 the user action flags
  int jump_wp = 0;
  int jump_count = 0;
  int heading = 0;
  int rth_land = 0;
  int elevation = -99999;
  int home_elevation = -99999;
  int action = 0;
  uint8_t flag = 0;      // 0x48: the position is the home's
  uint8_t optional = 0;  // WPEditMask bits
  bool has(WPEditMask m) const { return (optional & static_cast<uint8_t>(m)) != 0; }
  bool operator==(const EditItem&) const = default;
};

namespace wp_edit {

// The item of the row at index and the modifier rows after it; elevations -99999 unknown.
EditItem hand_over(const std::vector<WpRow>& rows, size_t index, int elevation, int home_elevation);

struct Applied {
  std::vector<WpRow> rows;
  // The list is to be renumbered (rows deleted or added, the action changed).
  bool renumber = false;
  // Why nothing was applied (a JUMP the list's checks refuse), for the warning box.
  std::optional<std::string> refused;
};
// The answer to the hand-over of the row at index: `handed` as handed over, `answer` as the
// dialog gave it back; `home` is the mission home's position for a point flagged 'H' (none:
// the point keeps its own).
// Modifier rows that were unticked are deleted as rows, not by numbers taken before other
// rows were added; `lastid` follows rows made.
Applied apply(std::vector<WpRow> rows, size_t index, const EditItem& handed, const EditItem& answer,
              std::optional<geo::Position> home, int& lastid);

// A typed decimal number with a point or the locale's mark ("2,5" and "2.5"); 0 for none.
double read_real(std::string_view text);
// A typed whole number: a sign and the leading digits; 0 for none.
int read_int(std::string_view text);

}  // namespace wp_edit
