// SPDX-License-Identifier: GPL-3.0-or-later
// ArtWin: the artificial horizon panel.
//
// Signals the core handles: none.
#pragma once

class ArtWin {
 public:
  virtual ~ArtWin() = default;

  // Roll and pitch in tenths of a degree (0, 0 levels it).
  virtual void update(int roll, int pitch, bool visible) = 0;
};

class NullArtWin : public ArtWin {
 public:
  void update(int, int, bool) override {}
};
