// SPDX-License-Identifier: GPL-3.0-or-later
// FakeHome: the mission home marker's position and the users that need it shown.
//
// The marker stands for a home while no controller has established one. The core reads
// where it is (the PLAN home) and sets and clears its own user bits: Mission for a mission
// that brought a home, Editor while clicking on the map adds points. The marker is hidden
// only when no user bit is left.
//
// Signals the core handles: none.
#pragma once

#include <cstdint>

#include "base/enum_table.hpp"

// Who needs the mission home marker shown (bits).
enum class FakeHomeUSERS : uint32_t {
  None = 0,
  Mission = 1,
  Editor = 2,
  Terrain = 4,
  ElevMode = 8,
};

template <>
struct EnumTraits<FakeHomeUSERS> {
  using E = FakeHomeUSERS;
  static constexpr EnumEntry<E> entries[] = {
      {E::None, "FAKE_HOME_USERS_None", "none"},
      {E::Mission, "FAKE_HOME_USERS_Mission", "mission"},
      {E::Editor, "FAKE_HOME_USERS_Editor", "editor"},
      {E::Terrain, "FAKE_HOME_USERS_Terrain", "terrain"},
      {E::ElevMode, "FAKE_HOME_USERS_ElevMode", "elevmode"},
  };
};

class FakeHome {
 public:
  virtual ~FakeHome() = default;

  // Whether the marker has been positioned, and where.
  virtual bool get_has_loc() const = 0;
  virtual double get_xlat() const = 0;
  virtual double get_xlon() const = 0;
  // The FakeHomeUSERS bits of everyone who needs the marker shown.
  virtual uint32_t get_usedby() const = 0;
  virtual void set_usedby(uint32_t users) = 0;
  // Places the marker (it then has a location) and shows or hides it.
  virtual void set_fake_home(double lat, double lon) = 0;
  virtual void show_fake_home(bool show) = 0;
  // The marker is on the map.
  virtual bool is_visible() const = 0;
};

class NullFakeHome : public FakeHome {
 public:
  bool get_has_loc() const override { return false; }
  double get_xlat() const override { return 0.0; }
  double get_xlon() const override { return 0.0; }
  uint32_t get_usedby() const override { return 0; }
  void set_usedby(uint32_t) override {}
  void set_fake_home(double, double) override {}
  void show_fake_home(bool) override {}
  bool is_visible() const override { return false; }
};
