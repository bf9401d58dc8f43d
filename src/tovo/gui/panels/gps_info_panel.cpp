// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/gps_info_panel.hpp"

#include "base/tovo_log.hpp"

namespace {

// The row order is shared by kCaptions, kBlank, values_ and the list in update: a row's index is
// the same in all four, so adding or moving one means changing them together.
constexpr std::array<const char*, 6> kCaptions = {"No. Satellites", "Latitude",  "Longitude",
                                                  "Altitude",       "Direction", "Speed"};
constexpr std::array<const char*, 6> kBlank = {"-1",  "--.------", "---.------",
                                               "---", "---",       "--.-"};

}  // namespace

GPSInfoPanel::GPSInfoPanel(Gtk::Grid& grid, double delta_minspeed) {
  for (size_t i = 0; i < kCaptions.size(); ++i) {
    auto* caption = Gtk::make_managed<Gtk::Label>(kCaptions[i]);
    caption->set_halign(Gtk::ALIGN_START);
    caption->set_valign(Gtk::ALIGN_START);
    // The grid owns the managed labels and values_ keeps plain pointers to them, so update and
    // annul may run only while the grid still holds its labels.
    auto* value = Gtk::make_managed<Gtk::Label>(kBlank[i]);
    // The satellite count keeps the centred alignment.
    if (i != 0) {
      value->set_halign(Gtk::ALIGN_START);
      value->set_valign(Gtk::ALIGN_START);
    }
    grid.attach(*caption, 0, static_cast<int>(i));
    grid.attach(*value, 1, static_cast<int>(i));
    values_[i] = value;
  }
  grid.show_all();
  TovoLog::message("Delta speed %f\n", delta_minspeed);
}

void GPSInfoPanel::update(const Labels& l) {
  const std::array<const std::string*, 6> texts = {&l.sats, &l.lat,  &l.lon,
                                                   &l.alt,  &l.dirn, &l.speed};
  for (size_t i = 0; i < texts.size(); ++i) values_[i]->set_text(*texts[i]);
}

void GPSInfoPanel::annul() {
  // Puts back the texts the constructor started with, so the satellite row shows "-1" again.
  for (size_t i = 0; i < kBlank.size(); ++i) values_[i]->set_text(kBlank[i]);
}
