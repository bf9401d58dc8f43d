// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/quit_sequence.hpp"

#include <glib.h>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dbus/tovo_server.hpp"
#include "link/mqtt/tovo_mqtt.hpp"

namespace {

// The exit command is the user's command line, run without a shell; its end is awaited so
// that what it does (a backup, a sync) is done before the window goes. A failure to run it
// is the user's to see in the command's own output, so nothing is reported.
void run_exit_command(const std::string& line) {
  int argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &argc, &argv, nullptr)) return;
  g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr);
  g_strfreev(argv);
}

}  // namespace

void QuitSequence::request(bool save_layout) {
  if (asking_ || core_.state().link.quitting) return;
  if (!hooks_.check_mission_clean) {
    cleanup(save_layout);
    return;
  }
  asking_ = true;
  hooks_.check_mission_clean([this, save_layout](bool proceed) {
    asking_ = false;
    if (proceed) cleanup(save_layout);
  });
}

void QuitSequence::cleanup(bool save_layout) {
  if (core_.state().link.quitting) return;
  core_.state().link.quitting = true;
  auto& neighbours = core_.neighbours();
  if (save_layout) {
    if (hooks_.tote_floating) core_.settings().save_floating(hooks_.tote_floating());
    neighbours.lay_man().save_config();
  }
  if (core_.link().get_available()) core_.link().close();
  auto& conn = core_.state().conn;
  if (conn.mqtt_connected) {
    if (auto* mqtt = core_.link_manager().mqtt()) conn.mqtt_connected = mqtt->mdisconnect();
  }
  core_.radar().close_links();
  neighbours.list_box().quit();
  core_.stop_replayer();
  if (auto* server = core_.server()) server->signal_quit().emit();
  if (auto cmd = core_.settings().get_atexit(); cmd && !cmd->empty()) run_exit_command(*cmd);
  if (hooks_.remove_window) hooks_.remove_window();
}
