// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/safe_home_dialog.hpp"

#include <glib.h>

#include "base/geo.hpp"
#include "base/pos_format.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"

namespace {

// Keeps the eight safe homes of the table in step with a list in a dialog and with labels on the
// map. Edits from the list, the menus, a dragged label or a file go to the table, and its change
// signal comes back through on_home_changed, which updates the row and then the label. The
// dialog's widgets are built on first use, so the state needed earlier (actions, list rows, the
// persistent flag) lives outside them. Labels need set_view first; without it the list still works
// and the map calls do nothing.
constexpr ClutterColor kText{255, 255, 255, 255};
constexpr ClutterColor kEnabled{251, 234, 4, 200};
constexpr ClutterColor kDisabled{251, 234, 4, 104};

// Read at each call, so a changed setting shows at the next redraw of a cell. With no settings
// object the answer is false.
bool dms() { return tovo_conf && tovo_conf->get_dms(); }

}  // namespace

namespace gui {

// ---- the labels ----

SafeHomeMarkers::SafeHomeMarkers(ChamplainView* view) : view_(view) {
  // No selection mode: a click on a label must not leave it drawn as selected.
  layer_ = champlain_marker_layer_new_full(CHAMPLAIN_SELECTION_NONE);
  champlain_view_add_layer(view_, CHAMPLAIN_LAYER(layer_));
  for (size_t i = 0; i < kSafeHomesMax; ++i) {
    // The labels count from 0, as the table does: the eight read #0 to #7.
    gchar* text = g_strdup_printf("⏏#%d", static_cast<int>(i));
    ClutterColor text_colour = kText, fill = kDisabled;
    auto* l = CHAMPLAIN_LABEL(champlain_label_new_with_text(text, "Sans 10", &text_colour, &fill));
    g_free(text);
    champlain_label_set_alignment(l, PANGO_ALIGN_RIGHT);
    // Takes over the floating reference. Hiding a label removes it from the layer, which drops the
    // layer's reference; this one keeps the label alive to be shown again.
    g_object_ref_sink(l);
    labels_[i] = l;
  }
}

SafeHomeMarkers::~SafeHomeMarkers() {
  for (size_t i = 0; i < kSafeHomesMax; ++i) {
    // The handlers carry a bare pointer to this object, so they go before it does, even if
    // something else still holds the label.
    g_signal_handlers_disconnect_by_data(labels_[i], this);
    if (onlayer_[i]) champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(labels_[i]));
    g_object_unref(labels_[i]);
  }
  // The emptied layer stays with the view, which goes with it: a layer taken off a view
  // leaves the view's zoom handlers pointing at it.
}

// Puts the label on the layer if it is off it, then sets its colour and place, so it serves both
// for a first showing and for an update. An index outside 0 to 7 is ignored.
void SafeHomeMarkers::show_safe_home(int index, const SafeHome& h) {
  if (index < 0 || index >= static_cast<int>(kSafeHomesMax)) return;
  ChamplainLabel* l = labels_[index];
  if (!onlayer_[index]) {
    champlain_marker_layer_add_marker(layer_, CHAMPLAIN_MARKER(l));
    onlayer_[index] = true;
  }
  // Handlers are connected once per label, at its first showing. They survive hide_safe_home, so
  // connecting again at each showing would emit every drag twice.
  if (!connected_[index]) {
    connected_[index] = true;
    clutter_actor_set_reactive(CLUTTER_ACTOR(l), TRUE);
    // The handlers get the label and this object but no index, so the label carries its own.
    g_object_set_data(G_OBJECT(l), "safe-index", GINT_TO_POINTER(index));
    g_signal_connect(
        l, "drag-motion",
        G_CALLBACK(+[](ChamplainMarker* m, gdouble, gdouble, ClutterEvent*, gpointer self) {
          const int i = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(m), "safe-index"));
          static_cast<SafeHomeMarkers*>(self)->move_.emit(
              i, champlain_location_get_latitude(CHAMPLAIN_LOCATION(m)),
              champlain_location_get_longitude(CHAMPLAIN_LOCATION(m)));
        }),
        this);
    g_signal_connect(l, "button-press-event",
                     G_CALLBACK(+[](ClutterActor* a, ClutterEvent* e, gpointer self) -> gboolean {
                       // Other buttons, and labels that are not draggable, pass the event on, so
                       // the map and the drag still get it.
                       if (clutter_event_get_button(e) != 3) return FALSE;
                       if (!champlain_marker_get_draggable(CHAMPLAIN_MARKER(a))) return FALSE;
                       const int i = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(a), "safe-index"));
                       static_cast<SafeHomeMarkers*>(self)->need_menu_.emit(i);
                       return TRUE;
                     }),
                     this);
  }
  set_safe_colour(index, h.enabled);
  // Setting the place from code raises no drag-motion, so a drag that comes back here through the
  // table does not loop.
  champlain_location_set_location(CHAMPLAIN_LOCATION(l), h.lat, h.lon);
}

// Only takes the label off the layer; its handlers, colour and draggable state stay for the next
// showing. A label already off is left alone.
void SafeHomeMarkers::hide_safe_home(int index) {
  if (index < 0 || index >= static_cast<int>(kSafeHomesMax) || !onlayer_[index]) return;
  champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(labels_[index]));
  onlayer_[index] = false;
}

// Works on a label that is off the layer too; the colour is there when it is next shown.
void SafeHomeMarkers::set_safe_colour(int index, bool enabled) {
  if (index < 0 || index >= static_cast<int>(kSafeHomesMax)) return;
  champlain_label_set_color(labels_[index], enabled ? &kEnabled : &kDisabled);
}

// Covers all the labels, shown or not, so one that appears later already has the right state.
void SafeHomeMarkers::set_interactive(bool on) {
  for (auto* l : labels_) champlain_marker_set_draggable(CHAMPLAIN_MARKER(l), on);
}

// ---- the dialog ----

SafeHomeDialog::SafeHomeDialog(Gtk::Window& parent, SafeHomeTable& table)
    : parent_(parent), table_(table) {
  group_ = Gio::SimpleActionGroup::create();
  group_->add_action("load", [this] { file_chooser(false); });
  group_->add_action("save", [this] { file_chooser(true); });
  // First and last entry, both included: 0 to 7 asks for all eight.
  loadfc_ = group_->add_action("loadfc", [this] { request_.emit(0, 7); });
  savefc_ = group_->add_action("savefc", [this] { publish_.emit(); });
  // Both controller actions start disabled; online_change enables them once it is given a version
  // that supports safe homes.
  loadfc_->set_enabled(false);
  savefc_->set_enabled(false);
  store_ = Gtk::ListStore::create(cols_);
  // All rows are made here, in index order, and none is added or removed later. Row number and
  // home index are therefore the same, which on_home_changed, the toggle and the row menu rely on.
  for (size_t i = 0; i < kSafeHomesMax; ++i) {
    auto row = *store_->append();
    row[cols_.id] = static_cast<int>(i);
    row[cols_.enabled] = false;
    row[cols_.lat] = 0.0;
    row[cols_.lon] = 0.0;
  }
  changed_ = table_.signal_home_changed().connect(
      [this](size_t i, const SafeHome& h) { on_home_changed(i, h); });
}

// The table is only referenced and may live longer than the dialog, so its signal must stop
// calling here.
SafeHomeDialog::~SafeHomeDialog() { changed_.disconnect(); }

SafeHomeDialog::Ui& SafeHomeDialog::ui() {
  if (!ui_) {
    ui_ = std::make_unique<Ui>();
    build(*ui_);
  }
  return *ui_;
}

// Until the widgets exist the value waits in persistent_, which build copies into the switch. From
// then on the switch alone holds it, and persistent_on reads it there.
void SafeHomeDialog::set_persistent(bool on) {
  if (ui_) {
    ui_->persistent.set_active(on);
  } else {
    persistent_ = on;
  }
}

void SafeHomeDialog::build(Ui& ui) {
  ui.dialog.set_title("Safehomes");
  ui.dialog.set_transient_for(parent_);
  ui.dialog.property_destroy_with_parent() = true;
  ui.header.set_decoration_layout(":close");
  ui.header.set_show_close_button(true);
  ui.header.set_title("Safehomes");
  ui.dialog.set_titlebar(ui.header);
  ui.dialog.insert_action_group("dialog", group_);

  auto menu = Gio::Menu::create();
  auto files = Gio::Menu::create();
  files->append("Load safehome file", "dialog.load");
  files->append("Save safehome file", "dialog.save");
  auto fc = Gio::Menu::create();
  fc->append("Load from FC", "dialog.loadfc");
  fc->append("Save to FC", "dialog.savefc");
  menu->append_section(files);
  menu->append_section(fc);
  ui.menu_button.set_menu_model(menu);
  ui.menu_button.set_image_from_icon_name("open-menu-symbolic");
  ui.header.pack_start(ui.menu_button);
  ui.persistent.set_active(persistent_);
  ui.header.pack_end(ui.persistent);
  ui.header.pack_end(ui.persistent_label);
  ui.header.show_all();

  ui.tree.set_model(store_);
  ui.tree.append_column("Id", cols_.id);
  auto* toggle = Gtk::make_managed<Gtk::CellRendererToggle>();
  // append_column returns the new number of columns, not an index: here 2, so the column just
  // added is number 1.
  const int n = ui.tree.append_column("Enabled", *toggle);
  ui.tree.get_column(n - 1)->add_attribute(toggle->property_active(), cols_.enabled);
  toggle->signal_toggled().connect(
      [this](const Glib::ustring& path) { toggle_enabled(std::stoi(path.raw())); });
  for (auto [title, col, lat] :
       {std::tuple{"Latitude", &cols_.lat, true}, std::tuple{"Longitude", &cols_.lon, false}}) {
    auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
    const int k = ui.tree.append_column(title, *cell);
    // The loop's names are structured bindings, so they are copied into captures of their own. The
    // column pointer refers to a member of cols_, which lasts as long as the dialog.
    ui.tree.get_column(k - 1)->set_cell_data_func(
        *cell, [col = col, lat = lat](Gtk::CellRenderer* r, const Gtk::TreeModel::iterator& it) {
          const double v = (*it)[*col];
          static_cast<Gtk::CellRendererText*>(r)->property_text() =
              lat ? pos_format::lat(v, dms()) : pos_format::lon(v, dms());
        });
  }
  // Connected before the tree's own handler, so returning true for the right button keeps the
  // press from changing the selection. The menu therefore belongs to the row that was already
  // selected, and with none selected there is no menu.
  ui.tree.signal_button_press_event().connect(
      [this](GdkEventButton* e) {
        if (e->button != 3) return false;
        auto rows = ui_->tree.get_selection()->get_selected_rows();
        if (rows.size() == 1) pop_row_menu(rows[0][0], reinterpret_cast<GdkEvent*>(e));
        return true;
      },
      false);
  ui.dialog.get_content_area()->pack_start(ui.tree, true, true);
  ui.tree.show();

  auto item = [](Gtk::Menu& m, const char* label, std::function<void()> f) {
    auto* i = Gtk::make_managed<Gtk::MenuItem>(label);
    i->signal_activate().connect(std::move(f));
    m.append(*i);
  };
  // The items read the stored index when they are activated, not when the menu is built, so one
  // menu serves every row.
  item(ui.row_menu, "Centre On", [this] {
    const auto h = table_.get_home(row_menu_index_);
    if (view_ && h && h->is_set()) champlain_view_center_on(view_, h->lat, h->lon);
  });
  item(ui.row_menu, "Clear Item", [this] { table_.clear(row_menu_index_); });
  item(ui.row_menu, "Clear All", [this] { table_.clear_all(); });
  ui.row_menu.show_all();
  item(ui.marker_menu, "Toggle State", [this] { table_.toggle(marker_menu_index_); });
  item(ui.marker_menu, "Clear Item", [this] { table_.clear(marker_menu_index_); });
  ui.marker_menu.show_all();

  ui.dialog.signal_response().connect([this](int) { close(); });
  // Returning true stops GTK from destroying the dialog on its close button; it is hidden instead
  // and can be shown again.
  ui.dialog.signal_delete_event().connect([this](GdkEventAny*) {
    close();
    return true;
  });
}

// A negative index is caught before the cast, which would turn it into a huge number. That case
// and an entry the table does not return both give a default SafeHome.
SafeHome SafeHomeDialog::get_home(int index) const {
  if (index < 0) return {};
  return table_.get_home(static_cast<size_t>(index)).value_or(SafeHome{});
}

void SafeHomeDialog::online_change(uint32_t fc_version) {
  const bool on = SafeHomeTable::fc_supported(fc_version);
  loadfc_->set_enabled(on);
  savefc_->set_enabled(on);
}

void SafeHomeDialog::receive_safehome(int index, const SafeHome& home) {
  if (index >= 0) table_.set_home(static_cast<size_t>(index), home);
}

// Makes the labels for this view but draws none: homes already in the table appear at their next
// change, or when display_homes runs.
void SafeHomeDialog::set_view(ChamplainView* view) {
  view_ = view;
  markers_ = std::make_unique<SafeHomeMarkers>(view);
  markers_->signal_safept_move().connect([this](int i, double lat, double lon) {
    table_.move_home(static_cast<size_t>(i), lat, lon);
  });
  // Only notes which label was pressed. The menu opens later, in pop_menu, which is given the GDK
  // event that the popup needs.
  markers_->signal_safept_need_menu().connect([this](int i) { pending_menu_ = i; });
}

void SafeHomeDialog::on_home_changed(size_t index, const SafeHome& h) {
  auto row = store_->children()[index];
  row[cols_.enabled] = h.enabled;
  row[cols_.lat] = h.lat;
  row[cols_.lon] = h.lon;
  // An entry that is no longer set leaves the map; a set one is drawn where labels show.
  if (!h.is_set()) {
    if (markers_) markers_->hide_safe_home(static_cast<int>(index));
  } else if (persistent_on() || visible_) {
    draw(static_cast<int>(index), h);
  }
}

// Drawing an entry that is not set hides its label, so display_homes can pass every entry without
// checking.
void SafeHomeDialog::draw(int index, const SafeHome& h) {
  if (!markers_) return;
  if (h.is_set()) {
    markers_->show_safe_home(index, h);
  } else {
    markers_->hide_safe_home(index);
  }
}

void SafeHomeDialog::display_homes(bool on) {
  if (!markers_) return;
  for (size_t i = 0; i < kSafeHomesMax; ++i) {
    if (on) {
      draw(static_cast<int>(i), table_.homes()[i]);
    } else {
      markers_->hide_safe_home(static_cast<int>(i));
    }
  }
}

// Labels can be dragged only while the dialog is open. With the persistent display on they are
// already on the map, so they are drawn here only when it is off.
void SafeHomeDialog::show() {
  if (visible_) return;
  visible_ = true;
  ui().dialog.show();
  if (markers_) markers_->set_interactive(true);
  if (!persistent_on()) display_homes(true);
}

// The labels stop being draggable in any case, but leave the map only when the persistent display
// is off.
void SafeHomeDialog::close() {
  visible_ = false;
  if (markers_) markers_->set_interactive(false);
  if (!persistent_on()) display_homes(false);
  if (ui_) ui_->dialog.hide();
}

// The table is read first, as display_homes draws what it then holds.
void SafeHomeDialog::load_homes(const std::string& path, bool display) {
  table_.load(path);
  if (display) {
    display_homes(true);
    set_persistent(true);
  }
}

bool SafeHomeDialog::save_homes(const std::string& path) {
  std::string why;
  if (table_.save(path, &why)) return true;
  TovoLog::message("Safehome save %s failed: %s\n", path.c_str(), why.c_str());
  auto* note = new Gtk::MessageDialog(ui().dialog, "Failed to save " + path + "\n" + why, false,
                                      Gtk::MESSAGE_WARNING, Gtk::BUTTONS_CLOSE);
  // The notice is deleted from an idle call, because it is still emitting this very signal when
  // the handler runs.
  note->signal_response().connect(
      [note](int) { Glib::signal_idle().connect_once([note] { delete note; }); });
  note->show();
  return false;
}

// The map's centre goes to the table along with the toggle; without a view a default position is
// passed. The marker menu's "Toggle State" passes no position.
void SafeHomeDialog::toggle_enabled(int index) {
  const geo::Position c = view_ ? geo::Position{champlain_view_get_center_latitude(view_),
                                                champlain_view_get_center_longitude(view_)}
                                : geo::Position{};
  const auto h = table_.toggle(static_cast<size_t>(index), c.lat, c.lon);
  // A home switched on is drawn even with the persistent display off.
  if (h && h->enabled && markers_) markers_->show_safe_home(index, *h);
  if (h && !h->enabled && markers_) markers_->set_safe_colour(index, false);
}

void SafeHomeDialog::pop_row_menu(int index, GdkEvent* event) {
  // Stored before the menu opens, because its items act on this index.
  row_menu_index_ = index;
  Ui& u = ui();
  if (event) {
    u.row_menu.popup_at_pointer(event);
  } else {
    u.row_menu.popup_at_widget(&u.tree, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
}

// Does nothing unless a label has asked for its menu. The request is used up here, so a later
// press elsewhere does not open the menu again; the index moves to marker_menu_index_ because the
// items run after that.
void SafeHomeDialog::pop_menu(GdkEventButton* event) {
  if (pending_menu_ < 0) return;
  marker_menu_index_ = pending_menu_;
  pending_menu_ = -1;
  Ui& u = ui();
  if (event) {
    u.marker_menu.popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
  } else {
    u.marker_menu.popup_at_widget(&u.tree, Gdk::GRAVITY_CENTER, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
}

void SafeHomeDialog::file_chooser(bool save) {
  chooser_ = std::make_unique<Gtk::FileChooserDialog>(
      ui().dialog, "Safehome definition",
      save ? Gtk::FILE_CHOOSER_ACTION_SAVE : Gtk::FILE_CHOOSER_ACTION_OPEN);
  chooser_->add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  chooser_->add_button(save ? "_Save" : "_Open", Gtk::RESPONSE_ACCEPT);
  chooser_->set_select_multiple(false);
  auto text = Gtk::FileFilter::create();
  text->set_name("Text files");
  text->add_pattern("*.txt");
  auto all = Gtk::FileFilter::create();
  all->set_name("All Files");
  all->add_pattern("*");
  chooser_->add_filter(text);
  chooser_->add_filter(all);
  // "None" is the table's name for having no file, so it is not offered as one.
  if (save && table_.filename() != "None") chooser_->set_filename(table_.filename());
  if (save) chooser_->set_do_overwrite_confirmation(true);
  // The path is read before the chooser goes. The reset waits for an idle call, since destroying
  // the chooser here would destroy the handler that is running. A cancel leaves the path empty and
  // ends there.
  chooser_->signal_response().connect([this, save](int id) {
    const std::string path = id == Gtk::RESPONSE_ACCEPT ? chooser_->get_filename() : "";
    Glib::signal_idle().connect_once([this] { chooser_.reset(); });
    chooser_->hide();
    if (path.empty()) return;
    if (save) {
      save_homes(path);
    } else {
      // A file loaded from the menu keeps the persistent display as it is: load_homes turns the
      // switch on only if it was on already.
      load_homes(path, persistent_on());
    }
  });
  chooser_->show();
}

}  // namespace gui
