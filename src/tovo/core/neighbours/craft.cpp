// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/neighbours/craft.hpp"

#include <array>

namespace {

// By vehicle kind, ARROW to FORCE_ARROW.
constexpr std::array<std::string_view, 28> kIconFiles = {
    "arrow.png",     "Tri.png",       "QuadP.png",       "QuadX.png", "Bi.png",    "QuadX.png",
    "Y6.png",        "Hex6P.png",     "Flying_Wing.png", "Y4.png",    "Hex6X.png", "OctoX8.png",
    "OctoFlatP.png", "OctoFlatX.png", "Airplane.png",    "Heli.png",  "Heli.png",  "V-Tail4.png",
    "Hex6P.png",     "QuadX.png",     "Heli.png",        "Heli.png",  "QuadX.png", "QuadX.png",
    "Airplane.png",  "Tri.png",       "preview.png",     "arrow.png",
};
// The vehicle number indexes the table directly, so a kind added before LAST stops the build until
// the table's size follows.
static_assert(kIconFiles.size() == size_t(CraftVehicles::LAST));

}  // namespace

// A number outside the enum reaches the default, so is_mr treats unknown types as multirotors.
bool Craft::is_fw(int vehicle) {
  switch (static_cast<CraftVehicles>(vehicle)) {
    case CraftVehicles::FLYING_WING:
    case CraftVehicles::AIRPLANE:
    case CraftVehicles::CUSTOM_AIRPLANE: return true;
    default: return false;
  }
}

std::string_view Craft::icon_file(int vehicle) {
  // Both bounds are checked before the cast to size_t, which would turn -1 into a huge index; -1
  // and 28 (LAST) both give "QuadX.png".
  if (vehicle < 0 || vehicle >= int(kIconFiles.size()))
    return kIconFiles[size_t(CraftVehicles::QUADX)];
  return kIconFiles[size_t(vehicle)];
}
