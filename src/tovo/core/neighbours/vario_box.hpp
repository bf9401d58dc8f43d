// SPDX-License-Identifier: GPL-3.0-or-later
// VarioBox: the vario view panel, the vertical speed.
//
// Signals the core handles: none.
#pragma once

class VarioBox {
 public:
  virtual ~VarioBox() = default;

  // The vertical speed in cm/s.
  virtual void update(bool visible, int vario) = 0;
  // Back to level flight shown (update with true, 0).
  virtual void annul() = 0;
};

class NullVarioBox : public VarioBox {
 public:
  void update(bool, int) override {}
  void annul() override {}
};
