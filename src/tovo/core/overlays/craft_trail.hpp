// SPDX-License-Identifier: GPL-3.0-or-later
// craft_trail: the craft's decisions without the map: which fixes become trail dots and
// when the oldest dot goes (TrailPolicy), and which special markers exist and what colour
// the trail takes in each navigation mode (SpecialMarks).
//
// The map's Craft asks these before it touches an actor; each Craft holds its own, so the
// preview craft's markers never touch the main craft's.
#pragma once

#include <cstdint>
#include <optional>

#include "core/neighbours/craft.hpp"

namespace craft_trail {

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// The trail colours by mode: normal, then one per mode that colours the trail.
inline constexpr Rgba kNormal{0, 255, 255, 160};
// The colour of a mode (HOME, which does not colour the trail, gives the normal one).
Rgba colour(CraftSpecial mode);

class TrailPolicy {
 public:
  // stack: dots kept (0 or less: all); mod: every mod-th fix a dot (0: every fix).
  TrailPolicy(bool trail, int stack, int mod) : trail_(trail), stack_(stack), mod_(mod) {}

  struct Step {
    bool show_point = false;   // the first fix since the reset shows the red point
    bool add_dot = false;      // this fix becomes a dot and a node of the line
    bool drop_oldest = false;  // the oldest dot leaves the dot layer
  };
  // One fix.
  Step on_fix();
  // The trail was emptied.
  void reset() { fixes_ = dots_ = 0; }

  bool trail() const { return trail_; }
  int32_t fixes() const { return fixes_; }
  int32_t dots() const { return dots_; }

 private:
  bool trail_;
  int32_t stack_;
  int32_t mod_;
  int32_t fixes_ = 0;
  int32_t dots_ = 0;
};

enum class Marker : uint8_t { WP, RTH, PH, HOME };

// The special markers of one craft and its trail colour.
class SpecialMarks {
 public:
  struct Change {
    uint32_t remove = 0;          // CraftRMIcon bits of markers to take away (existing)
    std::optional<Marker> place;  // the marker to make if missing and move to the point
  };
  // A special point or mode; the colour changes as the mode says.
  Change special(CraftSpecial kind);
  // The existing markers among `bits`, which are then gone; ALL also restores the colour.
  uint32_t remove(uint32_t bits);
  // The markers were taken away with the trail.
  void forget() { present_ = 0; }

  bool has(Marker m) const { return present_ & bit(m); }
  Rgba colour() const { return colour_; }

  static uint32_t bit(Marker m) { return 1u << static_cast<unsigned>(m); }

 private:
  uint32_t present_ = 0;  // bit(Marker) of each marker that exists
  Rgba colour_ = kNormal;
};

// The markers' look.
struct MarkerLook {
  const char* text;
  Rgba background;
};
MarkerLook look(Marker m);

}  // namespace craft_trail
