// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overlays/craft_trail.hpp"

namespace craft_trail {

namespace {

constexpr uint32_t kPH = static_cast<uint32_t>(CraftRMIcon::PH);
constexpr uint32_t kRTH = static_cast<uint32_t>(CraftRMIcon::RTH);
constexpr uint32_t kWP = static_cast<uint32_t>(CraftRMIcon::WP);
constexpr uint32_t kAll = static_cast<uint32_t>(CraftRMIcon::ALL);

// The marker a CraftRMIcon bit names.
constexpr Marker kByBit[] = {Marker::PH, Marker::RTH, Marker::WP};

}  // namespace

Rgba colour(CraftSpecial mode) {
  switch (mode) {
    case CraftSpecial::PH: return {206, 255, 157, 160};
    case CraftSpecial::RTH: return {255, 255, 0, 160};
    case CraftSpecial::WP: return {255, 255, 255, 160};
    case CraftSpecial::ALTH: return {3, 192, 250, 160};
    case CraftSpecial::CRUISE: return {191, 136, 247, 160};
    case CraftSpecial::UNDEF: return {255, 128, 0, 160};
    default: return kNormal;
  }
}

TrailPolicy::Step TrailPolicy::on_fix() {
  Step s;
  s.show_point = fixes_ == 0;
  // The zero test comes first because a remainder by zero is undefined. With mod_ 3, the fixes
  // counted 0, 3 and 6 become dots.
  if (trail_ && (mod_ == 0 || fixes_ % mod_ == 0)) {
    s.add_dot = true;
    // With stack_ 2, the third dot raises dots_ to 3, asks for the oldest to go and settles back
    // at 2. Without a limit, dots_ is not counted and stays 0.
    if (stack_ > 0 && ++dots_ > stack_) {
      s.drop_oldest = true;
      --dots_;
    }
  }
  // Counted even when no trail is kept, since show_point depends on it.
  ++fixes_;
  return s;
}

uint32_t SpecialMarks::remove(uint32_t bits) {
  uint32_t gone = 0;
  for (unsigned i = 0; i < 3; ++i) {
    const uint32_t b = 1u << i;
    // Two bit layouts meet here: `bits` and `gone` follow CraftRMIcon, present_ follows Marker.
    // For i = 0, b is 1 and names PH, whose bit in present_ is 1 << 2 = 4.
    if ((bits & b) && has(kByBit[i])) {
      gone |= b;
      present_ &= ~bit(kByBit[i]);
    }
  }
  if (bits == kAll) colour_ = kNormal;
  return gone;
}

SpecialMarks::Change SpecialMarks::special(CraftSpecial kind) {
  Change c;
  // WP, RTH and PH exclude one another, so entering one takes the other two away. `others` holds
  // just two bits, so remove() does not reset the colour set on the line before.
  auto mode = [&](Marker m, uint32_t others) {
    colour_ = craft_trail::colour(kind);
    c.remove = remove(others);
    present_ |= bit(m);
    c.place = m;
  };
  switch (kind) {
    case CraftSpecial::UNDEF:
    case CraftSpecial::CRUISE:
    case CraftSpecial::ALTH: colour_ = craft_trail::colour(kind); break;
    case CraftSpecial::WP: mode(Marker::WP, kPH | kRTH); break;
    case CraftSpecial::RTH: mode(Marker::RTH, kPH | kWP); break;
    case CraftSpecial::PH: mode(Marker::PH, kRTH | kWP); break;
    // Home is independent of the modes: it leaves their markers and the colour alone, and remove()
    // does not touch it.
    case CraftSpecial::HOME:
      present_ |= bit(Marker::HOME);
      c.place = Marker::HOME;
      break;
    default: c.remove = remove(kAll); break;
  }
  return c;
}

MarkerLook look(Marker m) {
  switch (m) {
    case Marker::WP: return {"☛", {255, 255, 255, 255}};
    case Marker::RTH: return {"⚑", {250, 250, 0, 200}};
    case Marker::PH: return {"∞", {76, 254, 0, 200}};
    case Marker::HOME: break;
  }
  return {"⏏", {255, 160, 0, 200}};
}

}  // namespace craft_trail
