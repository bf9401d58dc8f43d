// SPDX-License-Identifier: GPL-3.0-or-later
// SwitchDialog: the reminder that no flight-mode switch is configured.
//
// Signals the core handles: none.
#pragma once

class SwitchDialog {
 public:
  virtual ~SwitchDialog() = default;

  // Shows the reminder; the user only dismisses it.
  virtual void runner() = 0;
};

class NullSwitchDialog : public SwitchDialog {
 public:
  void runner() override {}
};
