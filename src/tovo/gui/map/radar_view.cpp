// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/radar_view.hpp"

#include <ctime>

#include "base/pos_format.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"

namespace gui {

namespace {

constexpr int kMinChars[] = {12, 16, 16, 10, 10, 10, 12, 12, 12, 6};
constexpr const char* kTitles[] = {"Id",    "Latitude", "Longitude", "Altitude", "Course",
                                   "Speed", "Status",   "Last",      "Range",    "Bearing"};

radar_rows::Limits limits() {
  radar_rows::Limits l;
  if (tovo_conf) {
    l.alert_altitude = tovo_conf->get_radar_alert_altitude();
    l.alert_range = tovo_conf->get_radar_alert_range();
    l.list_max_altitude = tovo_conf->get_max_radar_altitude();
  }
  return l;
}

bool dms() { return tovo_conf && tovo_conf->get_dms(); }

int64_t system_now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

RadarView::Columns::Columns() {
  add(name);
  add(lat);
  add(lon);
  add(alt);
  add(course);
  add(speed);
  add(status);
  add(last);
  add(range);
  add(bearing);
  add(alert);
  add(id);
}

RadarView::RadarView(Gtk::Window& parent, TovoHost& host, std::function<int64_t()> now)
    : host_(host), now_(now ? std::move(now) : system_now), parent_(parent) {
  store_ = Gtk::ListStore::create(cols_);
}

RadarView::~RadarView() {
  if (ui_) ui_->window.hide();
}

RadarView::Ui& RadarView::ui() {
  if (!ui_) {
    ui_ = std::make_unique<Ui>();
    build(*ui_);
  }
  return *ui_;
}

void RadarView::build(Ui& ui) {
  ui.window.set_title("Radar Data");
  ui.window.set_default_size(750, 300);
  ui.window.set_transient_for(parent_);
  ui.window.signal_delete_event().connect([this](GdkEventAny*) {
    show_or_hide();
    return true;
  });
  ui.view.set_model(store_);
  for (int c = 0; c < 10; ++c) {
    auto* cell = Gtk::make_managed<Gtk::CellRendererText>();
    auto* column = Gtk::make_managed<Gtk::TreeViewColumn>(kTitles[c], *cell);
    column->set_cell_data_func(
        *cell, [this, c](Gtk::CellRenderer* r, const Gtk::TreeIter& it) { cell_look(r, it, c); });
    column->set_resizable(true);
    column->set_min_width(7 * kMinChars[c]);
    if (c == 0 || c == 6 || c == 7 || c == 8) column->set_sort_column(c);
    ui.view.append_column(*column);
  }
  ui.scroll.add(ui.view);
  ui.scroll.set_hexpand(true);
  ui.scroll.set_vexpand(true);
  ui.grid.attach(ui.scroll, 0, 0, 1, 1);

  ui.summary.set_halign(Gtk::ALIGN_START);
  ui.bottom.pack_start(ui.summary, true, true);
  ui.button_box.set_layout(Gtk::BUTTONBOX_START);
  ui.button_box.set_spacing(5);
  const char* labels[] = {"Centre on swarm", "Hide symbols", "Close"};
  for (size_t i = 0; i < 3; ++i) {
    ui.buttons[i] = Gtk::make_managed<Gtk::Button>(labels[i]);
    ui.button_box.pack_start(*ui.buttons[i], false, false);
  }
  ui.bottom.pack_end(ui.button_box, false, false);
  ui.grid.attach(ui.bottom, 0, 1, 1, 1);
  ui.window.add(ui.grid);

  ui.buttons[1]->set_label(symbols_hidden_ ? "Show symbols" : "Hide symbols");
  ui.buttons[0]->signal_clicked().connect([this] { on_swarm(); });
  ui.buttons[1]->signal_clicked().connect([this] { on_visibility(); });
  ui.buttons[2]->signal_clicked().connect([this] { show_or_hide(); });
  refresh_summary();
}

void RadarView::cell_look(Gtk::CellRenderer* cell, const Gtk::TreeIter& it, int column) {
  auto* text = static_cast<Gtk::CellRendererText*>(cell);
  const auto row = *it;
  switch (column) {
    case 0: text->property_text() = row[cols_.name]; break;
    case 1: text->property_text() = pos_format::lat(row[cols_.lat], dms()); break;
    case 2: text->property_text() = pos_format::lon(row[cols_.lon], dms()); break;
    case 3: text->property_text() = row[cols_.alt]; break;
    case 4: text->property_text() = row[cols_.course]; break;
    case 5: text->property_text() = row[cols_.speed]; break;
    case 6: text->property_text() = row[cols_.status]; break;
    case 7: text->property_text() = row[cols_.last]; break;
    case 8: text->property_text() = radar_rows::range_text(row[cols_.range]); break;
    default:
      text->property_text() = radar_rows::bearing_text(row[cols_.range], row[cols_.bearing]);
      break;
  }
  if (unsigned(row[cols_.alert]) & 1)
    text->property_cell_background() = "red";
  else
    text->property_cell_background_set() = false;
}

std::optional<Gtk::TreeIter> RadarView::row_of(uint32_t id) const {
  auto it = rows_.find(id);
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

void RadarView::update(RadarPlot& r, bool verbose) {
  const int64_t now = now_();
  const auto l = limits();
  const auto e = radar_rows::evaluate(r, host_.any_home(), l, now, last_beep_);
  if (e.beep) host_.play_alarm_sound("beep-sound.ogg");
  if (!radar_rows::listed(r, l)) {
    if (verbose) TovoLog::message("RADAR: Not listing %s at %.lf m\n", r.name.c_str(), r.altitude);
    return;
  }
  auto found = rows_.find(r.id);
  Gtk::TreeIter it;
  if (found == rows_.end()) {
    it = store_->append();
    (*it)[cols_.id] = r.id;
    rows_.emplace(r.id, it);
  } else {
    it = found->second;
  }
  if (r.state >= radar_rows::kStatusNames.size()) r.state = 0;
  auto row = *it;
  gchar* name = g_utf8_make_valid(r.name.c_str(), static_cast<gssize>(r.name.size()));
  row[cols_.name] = name;
  g_free(name);
  row[cols_.lat] = r.latitude;
  row[cols_.lon] = r.longitude;
  row[cols_.alt] = radar_rows::altitude_text(r.altitude);
  row[cols_.course] = radar_rows::course_text(r.heading);
  row[cols_.speed] = radar_rows::speed_text(r.speed);
  const auto status = radar_rows::status_text(r.state, r.lq);
  row[cols_.status] = status;
  if (radar_rows::stamps_time(r.state))
    row[cols_.last] = Glib::DateTime::create_now_local(now).format("%T");
  row[cols_.range] = e.range;
  row[cols_.bearing] = e.bearing;
  // The red background follows this update's evaluation, not the one before.
  row[cols_.alert] = static_cast<unsigned>(r.alert);
  tally_.set(r.id, status);
  refresh_summary();
}

void RadarView::remove(const RadarPlot& r) {
  auto it = rows_.find(r.id);
  if (it == rows_.end()) return;
  store_->erase(it->second);
  rows_.erase(it);
  tally_.remove(r.id);
  refresh_summary();
}

void RadarView::refresh_summary() {
  if (!ui_) return;  // the window is made from the tally
  ui_->summary.set_text(tally_.summary());
  ui_->buttons[0]->set_sensitive(tally_.rows() > 0);
}

void RadarView::on_swarm() {
  const auto& rows = store_->children();
  if (rows.empty()) return;
  double lat = 0, lon = 0;
  for (const auto& row : rows) {
    lat += row[cols_.lat];
    lon += row[cols_.lon];
  }
  zoom_to_swarm_.emit(lat / rows.size(), lon / rows.size());
}

void RadarView::on_visibility() {
  vis_change_.emit(symbols_hidden_);
  symbols_hidden_ = !symbols_hidden_;
  ui().buttons[1]->set_label(symbols_hidden_ ? "Show symbols" : "Hide symbols");
}

void RadarView::show_or_hide() {
  if (shown_) {
    ui().window.hide();
  } else {
    ui().window.show_all();
  }
  shown_ = !shown_;
}

}  // namespace gui
