// SPDX-License-Identifier: GPL-3.0-or-later
// The mission editor's rows without the toolkit: one WpRow per mission point, in the
// editor's own units, and the rules that act on a list of them (a mission in and out,
// numbering, type changes, deletion, modifier rows, typed values).
//
// The window's list store holds the same eleven columns; it copies its rows into a vector,
// lets these functions decide and writes the result back, so every rule is tested here
// without a display. A point's number is its 1-based position among the rows that have an
// action; rows are always found by that number, never by reading IDX back (IDX is text, and
// it is empty on RTH rows).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/enum_table.hpp"
#include "base/geo.hpp"
#include "link/protocol/msp_action.hpp"
#include "mission/mission.hpp"

// The columns of the editor's list store, in store order.
enum class ListBoxWY_Columns : int {
  IDX = 0,
  TYPE,
  LAT,
  LON,
  ALT,
  INT1,
  INT2,
  INT3,
  FLAG,
  ACTION,
  TIP,
  N_COLS,
};

template <>
struct EnumTraits<ListBoxWY_Columns> {
  using E = ListBoxWY_Columns;
  static constexpr EnumEntry<E> entries[] = {
      {E::IDX, "LIST_BOX_WY_COLUMNS_IDX", "idx"},
      {E::TYPE, "LIST_BOX_WY_COLUMNS_TYPE", "type"},
      {E::LAT, "LIST_BOX_WY_COLUMNS_LAT", "lat"},
      {E::LON, "LIST_BOX_WY_COLUMNS_LON", "lon"},
      {E::ALT, "LIST_BOX_WY_COLUMNS_ALT", "alt"},
      {E::INT1, "LIST_BOX_WY_COLUMNS_INT1", "int1"},
      {E::INT2, "LIST_BOX_WY_COLUMNS_INT2", "int2"},
      {E::INT3, "LIST_BOX_WY_COLUMNS_INT3", "int3"},
      {E::FLAG, "LIST_BOX_WY_COLUMNS_FLAG", "flag"},
      {E::ACTION, "LIST_BOX_WY_COLUMNS_ACTION", "action"},
      {E::TIP, "LIST_BOX_WY_COLUMNS_TIP", "tip"},
      {E::N_COLS, "LIST_BOX_WY_COLUMNS_N_COLS", "n-cols"},
  };
};

// Whose ground elevation an altitude conversion uses (bits).
enum class ListBoxPOSREF : int {
  NONE = 0,
  MANUAL = 1,
  HOME = 2,
  WPONE = 4,
  LANDR = 8,
  LANDA = 16,
};

template <>
struct EnumTraits<ListBoxPOSREF> {
  using E = ListBoxPOSREF;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "LIST_BOX_POSREF_NONE", "none"},    {E::MANUAL, "LIST_BOX_POSREF_MANUAL", "manual"},
      {E::HOME, "LIST_BOX_POSREF_HOME", "home"},    {E::WPONE, "LIST_BOX_POSREF_WPONE", "wpone"},
      {E::LANDR, "LIST_BOX_POSREF_LANDR", "landr"}, {E::LANDA, "LIST_BOX_POSREF_LANDA", "landa"},
  };
};

// The altitude mode of a conversion.
enum class ListBoxALTMODES : int {
  RELATIVE = 0,
  ABSOLUTE = 1,
  NONE = -1,
};

template <>
struct EnumTraits<ListBoxALTMODES> {
  using E = ListBoxALTMODES;
  static constexpr EnumEntry<E> entries[] = {
      {E::RELATIVE, "LIST_BOX_ALTMODES_RELATIVE", "relative"},
      {E::ABSOLUTE, "LIST_BOX_ALTMODES_ABSOLUTE", "absolute"},
      {E::NONE, "LIST_BOX_ALTMODES_NONE", "none"},
  };
};

// One row of the editor. int1 and int2 are in editor units: leg speeds in m/s (P1 of
// WAYPOINT and LAND, P2 of POSHOLD_TIME), the rest as the controller takes them.
struct WpRow {
  std::string idx;  // the number as "%i"; empty on RTH rows
  std::string type;
  double lat = 0.0;
  double lon = 0.0;
  int alt = 0;
  double int1 = 0.0;
  double int2 = 0.0;
  int int3 = 0;
  int flag = 0;
  MSPAction action = MSPAction::UNASSIGNED;
  std::optional<std::string> tip;  // unset until the statistics compute it

  bool is(MSPAction a) const { return action == a; }
  bool operator==(const WpRow&) const = default;
};

namespace wp_rows {

// RTH, JUMP and SET_HEAD: rows that modify the geographic row before them.
bool is_modifier(MSPAction a);
// WAYPOINT, POSHOLD_UNLIM, POSHOLD_TIME, SET_POI and LAND: rows with a position.
bool is_geographic(MSPAction a);

// What a mission becomes in the editor.
struct Imported {
  std::vector<WpRow> rows;
  int lastid = 0;
  bool have_rth = false;
  // The RTH glyph is to be the landing one (an RTH that lands, or autoland).
  bool rth_lands = false;
  // How many RTH rows autoland made land (one log line each).
  int autolanded = 0;
  // The points to ask ground elevations for and their cache indices (-1: the home), in
  // the same order.
  std::vector<geo::Position> elev_points;
  std::vector<int> elev_indices;
  // The mission's home, when both its coordinates are non-zero.
  std::optional<geo::Position> home;
};

Imported import_mission(const Mission& ms, bool autoland);

// The rows as mission items (rows without an action skipped), numbered from 1. Speeds are
// exported × 100 with a millionth added in the value's direction before the truncation, so
// that 0.29 m/s (0.28999... in binary) gives 29.
std::vector<MissionItem> to_items(const std::vector<WpRow>& rows);
// × 100 and truncated toward zero, as above.
int32_t export_centi(double v);

// The row index of the point with that number, or none.
std::optional<size_t> row_for_number(const std::vector<WpRow>& rows, int number);
// The number of the row at that index (its 1-based position among the rows with an
// action); 0 for a row without an action.
int number_of(const std::vector<WpRow>& rows, size_t index);
// The rows renumbered: through a mission and back, as the store rebuilds them. The mission
// home is given back to import by the caller, so here only the rows matter.
std::vector<WpRow> renumbered(const std::vector<WpRow>& rows);

// What a type change did to the list.
enum class TypeChange {
  None,      // nothing changed
  Changed,   // rows changed: renumber
  RthAdded,  // an RTH row follows the row now (have-rth becomes true): renumber
};
// The type change of the row at index to the action named typ; `centre` fills a zero
// position of a row that becomes WAYPOINT, SET_POI or LAND.
TypeChange update_type(std::vector<WpRow>& rows, size_t index, std::string_view typ,
                       geo::Position centre);

// The number of a selected row that a JUMP row targets: deleting it is refused (the first
// such number in the order given). None when the deletion may go ahead.
std::optional<int> refused_deletion(const std::vector<WpRow>& rows, const std::vector<int>& ids);
// The rows without the points of those numbers, renumbered from 1.
std::vector<WpRow> delete_ids(const std::vector<WpRow>& rows, const std::vector<int>& ids);
// The row the marker menu's "Delete" removes for point `number`: the row after it when
// that is an RTH or JUMP row, else the row itself; none when no row has that number.
std::optional<size_t> pop_delete_target(const std::vector<WpRow>& rows, int number);

// The modifier row of kind act belonging to the row at index: its index when it exists;
// otherwise a new row is inserted (before the first later row that is no modifier, or
// directly after index when the list ends first) with IDX lastid + 1, and lastid raised.
size_t next_row_for(std::vector<WpRow>& rows, MSPAction act, size_t index, int& lastid);
// The number of the modifier row of kind act directly after index (among the modifier rows
// that follow it), or none.
std::optional<int> try_delete_for(const std::vector<WpRow>& rows, MSPAction act, size_t index);

// Whether the rows equal the items (action, position within 1e-6 degrees, altitude and the
// three parameters; numbers and flags aside). False unless n equals the number of rows.
bool validate_mission(const std::vector<WpRow>& rows, const std::vector<MissionItem>& items);

// A typed cell value of an editable column (LAT, LON, ALT, INT1, INT2, INT3).
enum class EditResult {
  Dropped,  // out of range or a refused JUMP target: the row is unchanged
  Stored,   // stored; only the cell changes on screen
  Redraw,   // stored; the markers are to be drawn again
};
// Parses and stores text into the column of the row at index (display units through the
// settings). `lastid` bounds a JUMP target. `rth_lands` is set for P1 of an RTH row.
EditResult edit_cell(std::vector<WpRow>& rows, size_t index, ListBoxWY_Columns column,
                     std::string_view text, int lastid, std::optional<bool>* rth_lands = nullptr);

// The column text of the view for a row (columns 2 to 7 of the view).
std::string display_text(const WpRow& row, ListBoxWY_Columns column, bool dms);

// The titles of the view's columns 2 to 7 for a single selected row of that action; none
// keeps the titles as they are.
std::optional<std::array<const char*, 6>> column_titles(MSPAction action);

// The context menu's items whose sensitivity the selection decides.
struct MenuSensitivity {
  bool move_up = false;
  bool move_down = false;
  bool delete_selection = false;
  bool alts = false;    // both "altitudes" items
  bool speeds = false;  // both "leg speeds" items
  bool add_shape = false;
  bool delta = false;
  bool convert_alts = false;
  bool land_offset = false;
  bool clear_mission = false;
  bool clear_home = false;
};
// `selected` are the indices of the selected rows; `usedby` the mission home's user bits.
MenuSensitivity menu_sensitivity(const std::vector<WpRow>& rows,
                                 const std::vector<size_t>& selected, uint32_t usedby);

}  // namespace wp_rows
