// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/place_edit.hpp"

#include <glib.h>

#include <cstdlib>

#include "base/pos_format.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"

namespace {

bool dms() { return tovo_conf && tovo_conf->get_dms(); }

}  // namespace

namespace gui {

PlaceEdit::PlaceEdit(Gtk::Window& parent, ChamplainView* view, Places& places)
    : parent_(parent), view_(view), places_(places) {}

PlaceEdit::Ui& PlaceEdit::ui() {
  if (!ui_) {
    ui_ = std::make_unique<Ui>();
    build(*ui_);
  }
  return *ui_;
}

void PlaceEdit::build(Ui& u) {
  u.window.set_title("Edit Stored Places");
  u.window.set_position(Gtk::WIN_POS_MOUSE);
  u.window.set_default_size(360, 360);
  u.window.set_transient_for(parent_);

  u.store = Gtk::ListStore::create(cols_);
  u.tree.set_model(u.store);
  u.tree.set_hover_selection(true);
  auto* name = Gtk::make_managed<Gtk::CellRendererText>();
  name->property_editable() = true;
  name->signal_edited().connect([this](const Glib::ustring& path, const Glib::ustring& text) {
    if (auto it = ui_->store->get_iter(path)) (*it)[cols_.name] = text;
  });
  u.tree.append_column("Name", *name);
  u.tree.get_column(0)->add_attribute(name->property_text(), cols_.name);
  u.tree.get_column(0)->set_sort_column(cols_.name);
  for (auto [title, col, lat] :
       {std::tuple{"Latitude", &cols_.lat, true}, std::tuple{"Longitude", &cols_.lon, false}}) {
    auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
    const int k = u.tree.append_column(title, *cell);
    u.tree.get_column(k - 1)->set_cell_data_func(
        *cell, [col = col, lat = lat](Gtk::CellRenderer* r, const Gtk::TreeModel::iterator& it) {
          const double v = (*it)[*col];
          static_cast<Gtk::CellRendererText*>(r)->property_text() =
              lat ? pos_format::lat(v, dms()) : pos_format::lon(v, dms());
        });
  }
  auto* zoom = Gtk::make_managed<Gtk::CellRendererText>();
  zoom->property_editable() = true;
  zoom->signal_edited().connect([this](const Glib::ustring& path, const Glib::ustring& text) {
    if (auto it = ui_->store->get_iter(path)) (*it)[cols_.zoom] = std::atoi(text.c_str());
  });
  const int z = u.tree.append_column("Zoom", *zoom);
  u.tree.get_column(z - 1)->add_attribute(zoom->property_text(), cols_.zoom);

  u.tree.signal_button_press_event().connect([this](GdkEventButton* e) { return on_button3(e); },
                                             false);
  u.scroll.add(u.tree);
  u.scroll.set_hexpand(true);
  u.scroll.set_vexpand(true);
  u.grid.attach(u.scroll, 0, 0);
  u.add.set_image_from_icon_name("gtk-add", Gtk::ICON_SIZE_BUTTON);
  u.buttons.set_layout(Gtk::BUTTONBOX_START);
  u.buttons.set_spacing(5);
  u.buttons.add(u.add);
  u.buttons.add(u.ok);
  u.hbox.pack_end(u.buttons, false, false);
  u.grid.attach(u.hbox, 0, 1);
  u.window.add(u.grid);

  u.title = Gtk::make_managed<Gtk::MenuItem>("");
  u.title->set_sensitive(false);
  u.menu.append(*u.title);
  u.menu.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  auto item = [this, &u](const char* label, std::function<void(Gtk::TreeModel::Row)> f) {
    auto* i = Gtk::make_managed<Gtk::MenuItem>(label);
    i->signal_activate().connect([this, f] {
      auto& row = ui_->menu_row;
      if (!row || !row.is_valid()) return;
      f(*ui_->store->get_iter(row.get_path()));
    });
    u.menu.append(*i);
  };
  item("Zoom to location", [this](Gtk::TreeModel::Row r) {
    champlain_view_center_on(view_, r[cols_.lat], r[cols_.lon]);
    const int zoom = r[cols_.zoom];
    if (zoom > 0) champlain_view_set_zoom_level(view_, static_cast<guint>(zoom));
  });
  item("Set location from current view", [this](Gtk::TreeModel::Row r) {
    r[cols_.lat] = champlain_view_get_center_latitude(view_);
    r[cols_.lon] = champlain_view_get_center_longitude(view_);
    r[cols_.zoom] = static_cast<int>(champlain_view_get_zoom_level(view_));
  });
  item("Delete location", [this](Gtk::TreeModel::Row r) { ui_->store->erase(r); });
  u.menu.show_all();

  u.add.signal_clicked().connect([this] {
    insert({"", champlain_view_get_center_latitude(view_),
            champlain_view_get_center_longitude(view_),
            static_cast<int>(champlain_view_get_zoom_level(view_))});
  });
  u.ok.signal_clicked().connect([this] { on_ok(); });
  u.window.signal_delete_event().connect([this](GdkEventAny*) {
    ui_->window.hide();
    return true;
  });
}

PlaceEdit::~PlaceEdit() = default;

void PlaceEdit::insert(const Places::PosItem& p) {
  auto row = *ui().store->append();
  row[cols_.name] = p.name;
  row[cols_.lat] = p.lat;
  row[cols_.lon] = p.lon;
  row[cols_.zoom] = p.zoom;
}

void PlaceEdit::load_places() {
  ui().store->clear();
  for (const auto& p : places_.points()) insert(p);
}

void PlaceEdit::show() {
  load_places();
  ui_->window.show_all();
  ui_->tree.get_selection()->unselect_all();
}

std::vector<Places::PosItem> PlaceEdit::rows() const {
  std::vector<Places::PosItem> out;
  if (!ui_) return out;
  for (const auto& r : ui_->store->children()) {
    out.push_back({Glib::ustring(r[cols_.name]).raw(), r[cols_.lat], r[cols_.lon], r[cols_.zoom]});
  }
  return out;
}

bool PlaceEdit::on_button3(GdkEventButton* e) {
  if (e->button != 3) return false;
  auto& u = ui();
  auto rows = u.tree.get_selection()->get_selected_rows();
  if (rows.size() != 1) {
    u.menu_row = Gtk::TreeRowReference();
    return false;
  }
  u.menu_row = Gtk::TreeRowReference(u.store, rows[0]);
  u.title->set_label(Glib::ustring((*u.store->get_iter(rows[0]))[cols_.name]));
  u.menu.popup_at_pointer(reinterpret_cast<GdkEvent*>(e));
  return true;
}

void PlaceEdit::on_ok() {
  std::string why;
  if (!places_.replace(Places::from_editor_rows(rows()), &why)) {
    TovoLog::message("Places not saved: %s\n", why.c_str());
  }
  changed_.emit();
  hide();
}

}  // namespace gui
