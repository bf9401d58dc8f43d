// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_activation.hpp"

#include "base/build_info.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"
#include "core/session/logger.hpp"
#include "gui/widgets/ui_objects.hpp"

namespace window_activation {

// All or nothing: the first file that is missing or fails to load discards the builder, together
// with what earlier files had added.
Glib::RefPtr<Gtk::Builder> load_ui_files() {
  auto builder = Gtk::Builder::create();
  for (const char* name : activation::kUiFiles) {
    auto path = TovoUtils::find_conf_file(name);
    if (!path) {
      TovoLog::message_and_stderr("No UI definition file\n");
      return {};
    }
    try {
      // Each file without the objects made when first used.
      ui_objects::add_all_but(builder, *path, ui_objects::deferred(name));
    } catch (const Glib::Error& e) {
      TovoLog::message_and_stderr("Builder: %s\n", e.what().c_str());
      return {};
    }
  }
  return builder;
}

// The backend is recognised by its type name, which needs no X11 header. The Wayland variable is
// tested separately, since a Wayland session can also run a program through X11.
activation::Display current_display() {
  auto* display = gdk_display_get_default();
  const bool x11 = display && g_strcmp0(G_OBJECT_TYPE_NAME(display), "GdkX11Display") == 0;
  return activation::display(g_getenv("WAYLAND_DISPLAY") != nullptr, x11);
}

// The host query fills in the kernel name, which then moves into the probe.
std::future<std::string> start_hypervisor_probe() {
  std::string sysname;
  Logger::get_host_info(&sysname);
  return activation::start_hypervisor_probe(std::move(sysname));
}

// The future is taken by value because its answer can be fetched once. It is fetched in the last
// line, so a slow probe delays none of the other entries.
void write_report(const activation::Display& display, std::future<std::string> hypervisor) {
  std::optional<std::string> vendor, renderer;
  buildinfo::get_glinfo(vendor, renderer);
  const std::string host = Logger::get_host_info();
  TovoLog::message("buildinfo: %s\n", buildinfo::get_build_host());
  TovoLog::message("toolinfo: %s\n", buildinfo::get_build_compiler());
  TovoLog::message("version: %s\n",
                   activation::version_text(buildinfo::get_build(), buildinfo::get_id()).c_str());
  TovoLog::message("%s\n", host.c_str());
  TovoLog::message("WM: %s / %s\n", display.name.c_str(),
                   activation::desktop([](const char* n) { return g_getenv(n); }).c_str());
  TovoLog::message("%s\n", activation::gl_text(vendor, renderer).c_str());
  TovoLog::message("hypervisor: %s\n", hypervisor.get().c_str());
}

}  // namespace window_activation
