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
    : view_(view), places_(places) {
  window_.set_title("Edit Stored Places");
  window_.set_position(Gtk::WIN_POS_MOUSE);
  window_.set_default_size(360, 360);
  window_.set_transient_for(parent);

  store_ = Gtk::ListStore::create(cols_);
  tree_.set_model(store_);
  tree_.set_hover_selection(true);
  auto* name = Gtk::make_managed<Gtk::CellRendererText>();
  name->property_editable() = true;
  name->signal_edited().connect([this](const Glib::ustring& path, const Glib::ustring& text) {
    if (auto it = store_->get_iter(path)) (*it)[cols_.name] = text;
  });
  tree_.append_column("Name", *name);
  tree_.get_column(0)->add_attribute(name->property_text(), cols_.name);
  tree_.get_column(0)->set_sort_column(cols_.name);
  for (auto [title, col, lat] :
       {std::tuple{"Latitude", &cols_.lat, true}, std::tuple{"Longitude", &cols_.lon, false}}) {
    auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
    const int k = tree_.append_column(title, *cell);
    tree_.get_column(k - 1)->set_cell_data_func(
        *cell, [col = col, lat = lat](Gtk::CellRenderer* r, const Gtk::TreeModel::iterator& it) {
          const double v = (*it)[*col];
          static_cast<Gtk::CellRendererText*>(r)->property_text() =
              lat ? pos_format::lat(v, dms()) : pos_format::lon(v, dms());
        });
  }
  auto* zoom = Gtk::make_managed<Gtk::CellRendererText>();
  zoom->property_editable() = true;
  zoom->signal_edited().connect([this](const Glib::ustring& path, const Glib::ustring& text) {
    if (auto it = store_->get_iter(path)) (*it)[cols_.zoom] = std::atoi(text.c_str());
  });
  const int z = tree_.append_column("Zoom", *zoom);
  tree_.get_column(z - 1)->add_attribute(zoom->property_text(), cols_.zoom);

  tree_.signal_button_press_event().connect([this](GdkEventButton* e) { return on_button3(e); },
                                            false);
  scroll_.add(tree_);
  scroll_.set_hexpand(true);
  scroll_.set_vexpand(true);
  grid_.attach(scroll_, 0, 0);
  add_.set_image_from_icon_name("gtk-add", Gtk::ICON_SIZE_BUTTON);
  buttons_.set_layout(Gtk::BUTTONBOX_START);
  buttons_.set_spacing(5);
  buttons_.add(add_);
  buttons_.add(ok_);
  hbox_.pack_end(buttons_, false, false);
  grid_.attach(hbox_, 0, 1);
  window_.add(grid_);

  title_ = Gtk::make_managed<Gtk::MenuItem>("");
  title_->set_sensitive(false);
  menu_.append(*title_);
  menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  auto item = [this](const char* label, std::function<void(Gtk::TreeModel::Row)> f) {
    auto* i = Gtk::make_managed<Gtk::MenuItem>(label);
    i->signal_activate().connect([this, f] {
      if (!menu_row_ || !menu_row_.is_valid()) return;
      f(*store_->get_iter(menu_row_.get_path()));
    });
    menu_.append(*i);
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
  item("Delete location", [this](Gtk::TreeModel::Row r) { store_->erase(r); });
  menu_.show_all();

  add_.signal_clicked().connect([this] {
    insert({"", champlain_view_get_center_latitude(view_),
            champlain_view_get_center_longitude(view_),
            static_cast<int>(champlain_view_get_zoom_level(view_))});
  });
  ok_.signal_clicked().connect([this] { on_ok(); });
  window_.signal_delete_event().connect([this](GdkEventAny*) {
    window_.hide();
    return true;
  });
}

PlaceEdit::~PlaceEdit() = default;

void PlaceEdit::insert(const Places::PosItem& p) {
  auto row = *store_->append();
  row[cols_.name] = p.name;
  row[cols_.lat] = p.lat;
  row[cols_.lon] = p.lon;
  row[cols_.zoom] = p.zoom;
}

void PlaceEdit::load_places() {
  store_->clear();
  for (const auto& p : places_.points()) insert(p);
}

void PlaceEdit::show() {
  load_places();
  window_.show_all();
  tree_.get_selection()->unselect_all();
}

std::vector<Places::PosItem> PlaceEdit::rows() const {
  std::vector<Places::PosItem> out;
  for (const auto& r : store_->children()) {
    out.push_back({Glib::ustring(r[cols_.name]).raw(), r[cols_.lat], r[cols_.lon], r[cols_.zoom]});
  }
  return out;
}

bool PlaceEdit::on_button3(GdkEventButton* e) {
  if (e->button != 3) return false;
  auto rows = tree_.get_selection()->get_selected_rows();
  if (rows.size() != 1) {
    menu_row_ = Gtk::TreeRowReference();
    return false;
  }
  menu_row_ = Gtk::TreeRowReference(store_, rows[0]);
  title_->set_label(Glib::ustring((*store_->get_iter(rows[0]))[cols_.name]));
  menu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(e));
  return true;
}

void PlaceEdit::on_ok() {
  std::string why;
  if (!places_.replace(Places::from_editor_rows(rows()), &why)) {
    TovoLog::message("Places not saved: %s\n", why.c_str());
  }
  changed_.emit();
  window_.hide();
}

}  // namespace gui
