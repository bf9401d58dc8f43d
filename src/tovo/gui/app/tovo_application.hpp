// SPDX-License-Identifier: GPL-3.0-or-later
// TOVO: the application object of tovo.
//
// Unique on the session bus: a second launch hands its command line to the running
// instance. Options come first from the extra options (the "cmdopts" file and
// TOVO_ARGS), then from the real command line; once the main window exists a command
// line can only name files.
#pragma once

#include "core/startup/activation.hpp"
#include "core/startup/cli_options.hpp"
#include "core/startup/pending_files.hpp"

#include <gtkmm.h>

class WindowAssembly;

#include <memory>
#include <optional>
#include <string>

class TOVO : public Gtk::Application {
 public:
  static Glib::RefPtr<TOVO> create(const std::optional<cli::ExtraOptions>& extra_options);
  ~TOVO() override;

  const cli::Options& options() const { return opts_; }

  // Schedules the opening of the pending files on the main loop. Until the window exists
  // there is nothing to open them with and they stay pending.
  void parse_cli_options();

  // The main window and what it was built with; null before the first activation.
  WindowAssembly* assembly() { return assembly_.get(); }
  // The status the process ends with when activation could not build the window (0: none).
  int exit_status() const { return exit_status_; }

 protected:
  explicit TOVO(const std::optional<cli::ExtraOptions>& extra_options);

  int on_command_line(const Glib::RefPtr<Gio::ApplicationCommandLine>& cmdline) override;
  void on_activate() override;

 private:
  int on_handle_local_options(const Glib::RefPtr<Glib::VariantDict>& options);
  void register_options();
  void create_main_window(const Glib::RefPtr<Gtk::Builder>& builder,
                          const activation::Display& display);

  cli::Options opts_;
  cli::PendingFiles pending_;
  bool main_window_ = false;
  bool have_unzip_ = false;
  int exit_status_ = 0;
  std::unique_ptr<WindowAssembly> assembly_;
  // Missions, then replays, then what the program cannot open: the chain is made over the
  // window's core once the window exists, and is declared after the window so that it goes
  // first.
  std::unique_ptr<cli::PendingFileHandler> unsupported_files_, overlay_files_, replay_files_,
      file_handler_;
};

// The process entry of tovo.
int tovo_main(int argc, char** argv);

// The whole command line and the extra options, written to the log at activation.
extern std::string tovo_user_args;
