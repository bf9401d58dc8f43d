// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/dialog_parts.hpp"

#include <champlain/champlain.h>

#include "base/tovo_settings.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dialogs/prefs_follow.hpp"
#include "gui/dialogs/nav_config_windows.hpp"
#include "gui/map/place_edit.hpp"

namespace dialog_parts {

// A refused Apply stays on screen long enough to be read.
constexpr int kNoticeSeconds = 10;

Prefs::Prefs(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& window, TovoCore& core)
    : dialog_(builder, window), core_(core) {
  // An unset default map is passed as an empty string.
  dialog_.set_maps(registered_map_names(), core.settings().get_defmap().value_or(""));
  done_ = dialog_.signal_done().connect([this](int response) {
    // Any response other than kOk leaves the settings as they were.
    if (response != kOk) return;
    dialog_.update_conf(core_.settings());
    // Comes after update_conf, since it is given only the core and so finds the new values in the
    // core's settings.
    prefs::follow_settings(core_);
  });
}

Prefs::~Prefs() { done_.disconnect(); }

void Prefs::run() { dialog_.run_prefs(core_.settings()); }

SetPos::SetPos(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& window, TovoCore& core)
    : dialog_(builder, window, core.settings()), core_(core) {
  reload();
  conns_.push_back(dialog_.signal_new_pos().connect([&core](double lat, double lon, int zoom) {
    set_pos::move_map(core, {lat, lon, zoom});
  }));
}

SetPos::~SetPos() {
  // The list also holds what connect_places added, including a handler on the editor's signal that
  // keeps a raw pointer to this object. Left connected, it would reach a destroyed dialog at the
  // next change of places.
  for (auto& c : conns_) c.disconnect();
}

void SetPos::reload() { dialog_.load_places(core_.places().points()); }

void reload_places(window_parts::Dialog& set_pos) {
  // Does nothing for any other kind of Dialog.
  if (auto* pos = dynamic_cast<SetPos*>(&set_pos)) pos->reload();
}

void connect_places(window_parts::Dialog& set_pos, window_parts::Part& editor) {
  auto* pos = dynamic_cast<SetPos*>(&set_pos);
  auto* edit = dynamic_cast<gui::PlaceEdit*>(&editor);
  if (!pos) return;
  // Comes before the editor is tested, so the list is filled even when the editor isn't a
  // gui::PlaceEdit.
  pos->reload();
  if (!edit) return;
  pos->connections().push_back(pos->dialog().signal_place_edit().connect([edit] { edit->show(); }));
  // This connection belongs to the editor's signal but is stored with the position dialog, whose
  // destructor ends it.
  pos->connections().push_back(edit->signal_places_changed().connect([pos, edit] {
    pos->reload();
    edit->hide();
  }));
}

std::unique_ptr<NavConfig> nav_config(const Glib::RefPtr<Gtk::Builder>& builder,
                                      Gtk::Window& window, TovoCore& core) {
  auto nav = std::make_unique<gui::NavConfigWindows>(
      builder, window,
      [&core](const std::string& t) { core.warning_box(t, MessageType::WARNING, kNoticeSeconds); });
  // The handlers take a plain pointer because the unique_ptr is moved out to the caller; the
  // object itself stays at the same address, so n remains valid for as long as the windows exist.
  auto* n = nav.get();
  n->signal_mr_nav_poshold_event().connect(
      [&core, n](const MSP_NAV_POSHOLD& r) { core.identification().mr_update_config(n, &r); });
  n->signal_fw_config_event().connect(
      [&core, n](const MSP_FW_CONFIG& r) { core.identification().fw_update_config(n, &r); });
  n->signal_mw_navconf_event().connect(
      [&core, n](const MSP_NAV_CONFIG& r) { core.identification().mw_update_config(n, &r); });
  return nav;
}

std::vector<std::string> registered_map_names() {
  std::vector<std::string> names;
  ChamplainMapSourceFactory* factory = champlain_map_source_factory_dup_default();
  GSList* registered = champlain_map_source_factory_get_registered(factory);
  for (GSList* l = registered; l; l = l->next) {
    const char* name = champlain_map_source_desc_get_name(CHAMPLAIN_MAP_SOURCE_DESC(l->data));
    // A std::string can't be built from null, so a source without a name keeps its place in the
    // list as an empty string.
    names.emplace_back(name ? name : "");
  }
  // Frees the list cells only; the descriptions belong to the factory. The names were copied
  // above, so they outlive the factory reference released next.
  g_slist_free(registered);
  g_object_unref(factory);
  return names;
}

}  // namespace dialog_parts
