// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/lay_man.hpp"

#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "core/panels/lay_reader.hpp"

namespace {

constexpr const char* LAYOUT = "tovo";

// The dialogs are made without a parent and non-modal; each is destroyed on its response.
void destroy_later(Gtk::Dialog*& d) {
  Gtk::Dialog* gone = d;
  d = nullptr;
  Glib::signal_idle().connect_once([gone] { delete gone; });
}

}  // namespace

namespace gui {

LayMan::LayMan(GdlDock* dock, std::string folder, const std::string& name, int count)
    : folder_(std::move(folder)), name_(lay_files::START_NAME), count_(count) {
  if (dock) layout_ = gdl_dock_layout_new(gdl_dock_object_get_master(GDL_DOCK_OBJECT(dock)));
  lay_files::clean(folder_, count_);
  if (!name.empty()) set_layname(name);
}

LayMan::~LayMan() {
  delete save_dialog_;
  delete restore_dialog_;
  if (layout_) g_object_unref(layout_);
}

bool LayMan::set_layname(const std::string& name) {
  if (!lay_files::valid_name(name)) {
    TovoLog::message("Layout name \"%s\" refused, using %s\n", name.c_str(), name_.c_str());
    return false;
  }
  name_ = name;
  return true;
}

std::string LayMan::getfile(const std::string& name) const {
  return lay_files::file_of(folder_, name.empty() ? name_ : name);
}

bool LayMan::load_file(const std::string& path) {
  if (!layout_ || !gdl_dock_layout_load_from_file(layout_, path.c_str())) return false;
  return gdl_dock_layout_load_layout(layout_, LAYOUT);
}

bool LayMan::load_init() {
  if (load_file(getfile())) return true;
  // The shipped arrangement, from the user's data folder first, then the system's.
  std::vector<const char*> dirs{g_get_user_data_dir()};
  for (const char* const* d = g_get_system_data_dirs(); *d; ++d) dirs.push_back(*d);
  for (const char* d : dirs) {
    gobj::Str path{g_build_filename(d, "tovo", "default.layout", nullptr)};
    if (g_access(path.get(), R_OK) == 0) return load_file(path.get());
  }
  return false;
}

void LayMan::save_config() {
  if (!layout_) return;
  // The arrangement is taken when the dock changed, and also when the layout object has
  // none yet (a dock filled before the manager was made is not marked as changed).
  GList* names = gdl_dock_layout_get_layouts(layout_, FALSE);
  bool stored = false;
  for (GList* l = names; l; l = l->next)
    stored = stored || g_strcmp0(static_cast<const char*>(l->data), LAYOUT) == 0;
  g_list_free_full(names, g_free);
  if (gdl_dock_layout_is_dirty(layout_) || !stored) gdl_dock_layout_save_layout(layout_, LAYOUT);
  gchar* tmp = nullptr;
  const int fd = g_file_open_tmp(".tovo.XXXXXX.xml", &tmp, nullptr);
  if (fd < 0) return;
  close(fd);
  gobj::Str tmp_path{tmp};
  if (!gdl_dock_layout_save_to_file(layout_, tmp_path.get())) return;
  const int n = LayReader::read_xml_file(tmp_path.get());
  if (n != count_) {
    TovoLog::message("Failed to save layout, remains in %s\n", tmp_path.get());
    return;
  }
  gchar* text = nullptr;
  gsize len = 0;
  if (!g_file_get_contents(tmp_path.get(), &text, &len, nullptr)) return;
  gobj::Str contents{text};
  // One step: the layout file is either the old one or the new one.
  if (!g_file_set_contents(getfile().c_str(), contents.get(), static_cast<gssize>(len), nullptr))
    return;
  g_unlink(tmp_path.get());
}

Gtk::Dialog* LayMan::name_dialog(const char* title) {
  auto* d = new Gtk::Dialog(title, false);
  d->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  d->add_button("OK", Gtk::RESPONSE_OK);
  return d;
}

void LayMan::save() {
  if (save_dialog_) return;
  save_dialog_ = name_dialog("New Layout");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  box->set_border_width(8);
  box->pack_start(*Gtk::make_managed<Gtk::Label>("Name:"), false, false);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  box->pack_start(*entry, true, true);
  save_dialog_->get_content_area()->pack_start(*box, true, true);
  save_dialog_->signal_response().connect([this, entry](int id) {
    if (id == Gtk::RESPONSE_OK && set_layname(entry->get_text())) save_config();
    destroy_later(save_dialog_);
  });
  save_dialog_->show_all();
}

void LayMan::restore() {
  if (restore_dialog_) return;
  restore_dialog_ = name_dialog("Restore");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto selection = std::make_shared<std::string>(name_);
  Gtk::RadioButton::Group group;
  const auto names = lay_files::layout_names(folder_);
  // A group always shows one button chosen, the first when none is the current layout:
  // the selection starts as what the dialog shows, so OK applies the layout seen chosen.
  if (!names.empty() && std::find(names.begin(), names.end(), name_) == names.end())
    *selection = names.front();
  for (const auto& n : names) {
    auto* b = Gtk::make_managed<Gtk::RadioButton>(group, n);
    b->set_active(n == *selection);
    b->signal_toggled().connect([b, selection] {
      if (b->get_active()) *selection = b->get_label();
    });
    box->pack_start(*b, false, false);
  }
  restore_dialog_->get_content_area()->pack_start(*box, true, true);
  restore_dialog_->signal_response().connect([this, selection](int id) {
    if (id == Gtk::RESPONSE_OK && set_layname(*selection)) load_init();
    destroy_later(restore_dialog_);
  });
  restore_dialog_->show_all();
}

}  // namespace gui
