// SPDX-License-Identifier: GPL-3.0-or-later
// LayMan: the dock layout manager; the core saves the layout when the program quits.
//
// Signals the core handles: none.
#pragma once

class LayMan {
 public:
  virtual ~LayMan() = default;

  // Saves the current layout under the manager's name.
  virtual void save_config() = 0;
  // Loads and applies the saved layout; false when there is none (a first start).
  virtual bool load_init() { return false; }
  // The named layouts: save as, and restore.
  virtual void save() {}
  virtual void restore() {}
};

class NullLayMan : public LayMan {
 public:
  void save_config() override {}
};
