// SPDX-License-Identifier: GPL-3.0-or-later
// CLITerm: a modal window with a terminal on the flight controller's command line.
//
// Attaching a link switches it to its CLI protocol mode, where received bytes pass
// unparsed to "cli-event" and are shown in the terminal, and sends "#" so the controller
// enters its CLI; what the user types goes to the controller. Backspace goes as DEL
// (127), escape sequences (cursor and function keys) are dropped, and Ctrl-C closes the
// window. Closing sends Ctrl-D (4), gives the link back its earlier mode and then emits
// "on-exit", after which the owner treats the link as lost and reconnects.
//
// The window owns itself, like any shown top-level window: its creator drops the pointer
// once it is shown, and it deletes itself on the main loop after closing.
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/gobj.hpp"
#include "link/transport/mw_serial.hpp"

typedef struct _VteTerminal VteTerminal;

class CLITerm : public Gtk::Window {
 public:
  // Shown when the controller reports that it is rebooting: it leaves the CLI then.
  static constexpr std::string_view kReentryNotice =
      "\r\n\n\x1b[1mEither close this window or type # to re-enter the CLI\x1b[0m\r\n";

  // A new window, modal and transient for `parent` when given; not yet shown. When the
  // terminal widget's library cannot be loaded, nullptr, and a message saying so and why
  // is shown instead (transient for `parent`).
  static CLITerm* create(Gtk::Window* parent = nullptr);

  // Attaches `link` (once) and enters the controller's CLI.
  void configure_serial(const std::shared_ptr<MWSerial>& link);

  // Emitted once the window closed and the link has its earlier protocol mode back.
  sigc::signal<void()>& signal_on_exit() { return on_exit_; }

  VteTerminal* terminal() const { return terminal_.get(); }

 protected:
  explicit CLITerm(Gtk::Window* parent);
  ~CLITerm() override;

 private:
  static void show_unavailable(Gtk::Window* parent, const std::string& why);
  static void commit_trampoline(VteTerminal* terminal, char* text, unsigned size, void* self);
  void on_commit(std::span<const uint8_t> text);
  void on_cli_event(std::span<const uint8_t> buffer, unsigned count);
  void on_closed();
  void write_byte(uint8_t byte);

  std::shared_ptr<MWSerial> link_;
  MWSerialProtoMode saved_mode_ = MWSerialProtoMode::NORMAL;
  gobj::Ref<VteTerminal> terminal_;
  gulong commit_handler_ = 0;
  sigc::connection cli_connection_;
  sigc::connection hide_connection_;
  bool closed_ = false;
  sigc::signal<void()> on_exit_;
};
