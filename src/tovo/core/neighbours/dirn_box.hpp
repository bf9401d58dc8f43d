// SPDX-License-Identifier: GPL-3.0-or-later
// DirnBox: the direction view panel (heading and course).
//
// It draws from the shared flight state; the core says when to refresh it (with whether
// its dock item is shown) and when to blank it.
//
// Signals the core handles: none.
#pragma once

class DirnBox {
 public:
  virtual ~DirnBox() = default;

  virtual void update(bool visible) = 0;
  virtual void annul() = 0;
};

class NullDirnBox : public DirnBox {
 public:
  void update(bool) override {}
  void annul() override {}
};
