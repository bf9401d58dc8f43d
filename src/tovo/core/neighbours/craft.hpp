// SPDX-License-Identifier: GPL-3.0-or-later
// Craft: the aircraft's icon on the map, with its trail and the special markers of the
// navigation modes; and the vehicle rules the rest of the program shares.
//
// The core makes one Craft (through MapView::new_craft) when the first position needs
// showing, moves it with every usable fix, marks home, position hold, return home and
// waypoint targets as the controller reports them, changes the icon when it learns the
// vehicle type and parks it when the link closes. The vehicle kind is the controller's model
// type; is_mr and is_fw tell multirotors from fixed-wing models for the poller, the status
// handling and the mission editor.
//
// Signals the core handles: none.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"
#include "base/geo.hpp"

// The vehicle kinds, numbered as the controllers report their model type.
enum class CraftVehicles : int {
  ARROW = 0,
  TRI = 1,
  QUADP = 2,
  QUADX = 3,
  BICOPTER = 4,
  GIMBAL = 5,
  Y6 = 6,
  HEX6 = 7,
  FLYING_WING = 8,
  Y4 = 9,
  HEX6X = 10,
  OCTOX8 = 11,
  OCTOFLATP = 12,
  OCTOFLATX = 13,
  AIRPLANE = 14,
  HELI_120_CCPM = 15,
  HELI_90_DEG = 16,
  VTAIL4 = 17,
  HEX6H = 18,
  PPM_TO_SERVO = 19,
  DUALCOPTER = 20,
  SINGLECOPTER = 21,
  ATAIL4 = 22,
  CUSTOM = 23,
  CUSTOM_AIRPLANE = 24,
  CUSTOM_TRI = 25,
  PREVIEW = 26,
  FORCE_ARROW = 27,
  LAST = 28,
};

// The special points and modes a craft marks.
enum class CraftSpecial : int {
  HOME = -1,
  PH = -2,
  RTH = -3,
  WP = -4,
  ALTH = -5,
  CRUISE = -6,
  UNDEF = -7,
};

// The special markers to remove (bits); ALL also restores the normal trail colour.
enum class CraftRMIcon : uint32_t {
  PH = 1,
  RTH = 2,
  WP = 4,
  ALL = 7,
};

template <>
struct EnumTraits<CraftVehicles> {
  using E = CraftVehicles;
  static constexpr EnumEntry<E> entries[] = {
      {E::ARROW, "CRAFT_VEHICLES_ARROW", "arrow"},
      {E::TRI, "CRAFT_VEHICLES_TRI", "tri"},
      {E::QUADP, "CRAFT_VEHICLES_QUADP", "quadp"},
      {E::QUADX, "CRAFT_VEHICLES_QUADX", "quadx"},
      {E::BICOPTER, "CRAFT_VEHICLES_BICOPTER", "bicopter"},
      {E::GIMBAL, "CRAFT_VEHICLES_GIMBAL", "gimbal"},
      {E::Y6, "CRAFT_VEHICLES_Y6", "y6"},
      {E::HEX6, "CRAFT_VEHICLES_HEX6", "hex6"},
      {E::FLYING_WING, "CRAFT_VEHICLES_FLYING_WING", "flying-wing"},
      {E::Y4, "CRAFT_VEHICLES_Y4", "y4"},
      {E::HEX6X, "CRAFT_VEHICLES_HEX6X", "hex6x"},
      {E::OCTOX8, "CRAFT_VEHICLES_OCTOX8", "octox8"},
      {E::OCTOFLATP, "CRAFT_VEHICLES_OCTOFLATP", "octoflatp"},
      {E::OCTOFLATX, "CRAFT_VEHICLES_OCTOFLATX", "octoflatx"},
      {E::AIRPLANE, "CRAFT_VEHICLES_AIRPLANE", "airplane"},
      {E::HELI_120_CCPM, "CRAFT_VEHICLES_HELI_120_CCPM", "heli-120-ccpm"},
      {E::HELI_90_DEG, "CRAFT_VEHICLES_HELI_90_DEG", "heli-90-deg"},
      {E::VTAIL4, "CRAFT_VEHICLES_VTAIL4", "vtail4"},
      {E::HEX6H, "CRAFT_VEHICLES_HEX6H", "hex6h"},
      {E::PPM_TO_SERVO, "CRAFT_VEHICLES_PPM_TO_SERVO", "ppm-to-servo"},
      {E::DUALCOPTER, "CRAFT_VEHICLES_DUALCOPTER", "dualcopter"},
      {E::SINGLECOPTER, "CRAFT_VEHICLES_SINGLECOPTER", "singlecopter"},
      {E::ATAIL4, "CRAFT_VEHICLES_ATAIL4", "atail4"},
      {E::CUSTOM, "CRAFT_VEHICLES_CUSTOM", "custom"},
      {E::CUSTOM_AIRPLANE, "CRAFT_VEHICLES_CUSTOM_AIRPLANE", "custom-airplane"},
      {E::CUSTOM_TRI, "CRAFT_VEHICLES_CUSTOM_TRI", "custom-tri"},
      {E::PREVIEW, "CRAFT_VEHICLES_PREVIEW", "preview"},
      {E::FORCE_ARROW, "CRAFT_VEHICLES_FORCE_ARROW", "force-arrow"},
      {E::LAST, "CRAFT_VEHICLES_LAST", "last"},
  };
};

template <>
struct EnumTraits<CraftSpecial> {
  using E = CraftSpecial;
  static constexpr EnumEntry<E> entries[] = {
      {E::HOME, "CRAFT_SPECIAL_HOME", "home"},    {E::PH, "CRAFT_SPECIAL_PH", "ph"},
      {E::RTH, "CRAFT_SPECIAL_RTH", "rth"},       {E::WP, "CRAFT_SPECIAL_WP", "wp"},
      {E::ALTH, "CRAFT_SPECIAL_ALTH", "alth"},    {E::CRUISE, "CRAFT_SPECIAL_CRUISE", "cruise"},
      {E::UNDEF, "CRAFT_SPECIAL_UNDEF", "undef"},
  };
};

template <>
struct EnumTraits<CraftRMIcon> {
  using E = CraftRMIcon;
  static constexpr EnumEntry<E> entries[] = {
      {E::PH, "CRAFT_RM_ICON_PH", "ph"},
      {E::RTH, "CRAFT_RM_ICON_RTH", "rth"},
      {E::WP, "CRAFT_RM_ICON_WP", "wp"},
      {E::ALL, "CRAFT_RM_ICON_ALL", "all"},
  };
};

class Craft {
 public:
  virtual ~Craft() = default;

  // Keeps the mission markers' layer above the craft's trail.
  virtual void adjust_z_order() = 0;
  // Where the icon is.
  virtual geo::Position get_pos() const = 0;
  // Removes the trail and the special markers (nothing without a trail).
  virtual void init_trail() = 0;
  // Puts the icon near the view's top left corner, heading 0, and empties the trail.
  virtual void park() = 0;
  virtual void remove_marker() = 0;
  // Removes the special markers named by CraftRMIcon bits; ALL restores the trail colour.
  virtual void remove_special(uint32_t bits) = 0;
  // Replaces the icon by that of the vehicle kind (shown at the next position).
  virtual void set_icon(CraftVehicles vehicle) = 0;
  // Moves and turns the icon (heading in degrees) and extends the trail.
  virtual void set_lat_lon(double lat, double lon, double heading) = 0;
  // remove_special(ALL).
  virtual void set_normal() = 0;
  // Marks a special point or mode at the position and colours the trail for it.
  virtual void special_wp(CraftSpecial kind, double lat, double lon) = 0;

  // Fixed-wing model types: FLYING_WING, AIRPLANE and CUSTOM_AIRPLANE.
  static bool is_fw(int vehicle);
  // Every other model type, unknown ones included.
  static bool is_mr(int vehicle) { return !is_fw(vehicle); }
  // The picture file of a vehicle kind; kinds outside ARROW..FORCE_ARROW use the QUADX one.
  static std::string_view icon_file(int vehicle);
};

class NullCraft : public Craft {
 public:
  void adjust_z_order() override {}
  geo::Position get_pos() const override { return {}; }
  void init_trail() override {}
  void park() override {}
  void remove_marker() override {}
  void remove_special(uint32_t) override {}
  void set_icon(CraftVehicles) override {}
  void set_lat_lon(double, double, double) override {}
  void set_normal() override {}
  void special_wp(CraftSpecial, double, double) override {}
};
