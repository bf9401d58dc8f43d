// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of drawing one traffic report as the list grows: ADS-B near an airport brings
// hundreds of targets, several reports each per second, so the list row and the map
// marker of a report must be found by identity, not by walking the rows or markers.
//
// With --count-instructions a list of 5 and one of 500 targets are shown (window and map),
// and one report of a listed target goes through RadarView::update and
// TrafficMarkers::update between callgrind's collection toggles (after a first report of
// the same target, so both count the steady state).
#include <benchmark/benchmark.h>
#include <champlain-gtk/champlain-gtk.h>
#include <clutter-gtk/clutter-gtk.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/app/glib_timers.hpp"
#include "core/app/tovo_core.hpp"
#include "gui/map/radar_view.hpp"
#include "gui/map/traffic_markers.hpp"
#include "support/instruction_count.hpp"

namespace {

RadarPlot target(uint32_t id, int step) {
  RadarPlot r;
  r.id = id;
  r.name = "T" + std::to_string(id);
  r.source = RadarPlot::SOURCE_SBS;
  r.state = 5;
  r.latitude = 51.0 + (id % 1000) * 0.001;
  r.longitude = -1.0 + step * 0.0001;
  r.altitude = 3000;
  r.heading = static_cast<uint16_t>(id % 360);
  r.speed = 120;
  r.posvalid = true;
  return r;
}

// The traffic window and markers of a core, on a map that fetches no tiles.
struct Bench {
  explicit Bench(uint32_t targets) {
    embed = gtk_champlain_embed_new();
    view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    champlain_view_set_map_source(view, CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                            CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    window.add(*Glib::wrap(embed));
    layer = champlain_marker_layer_new();
    champlain_view_add_layer(view, CHAMPLAIN_LAYER(layer));
    markers = std::make_unique<gui::TrafficMarkers>(view, layer, 32);
    radar = std::make_unique<gui::RadarView>(window, core);
    for (uint32_t i = 0; i < targets; ++i) report(target(0x400000 + i, 0));
  }
  void report(RadarPlot r) {
    radar->update(r, false);
    markers->update(r);
  }
  GlibTimers timers;
  TovoCore core{cli::Options{}, timers};
  Gtk::Window window;
  GtkWidget* embed = nullptr;
  ChamplainView* view = nullptr;
  ChamplainMarkerLayer* layer = nullptr;
  std::unique_ptr<gui::TrafficMarkers> markers;
  std::unique_ptr<gui::RadarView> radar;
};

void BM_TrafficReport(benchmark::State& state) {
  Bench b(static_cast<uint32_t>(state.range(0)));
  int step = 1;
  for (auto _ : state) {
    b.report(target(0x400002, step++));
    benchmark::DoNotOptimize(b.markers->size());
  }
}
BENCHMARK(BM_TrafficReport)->Arg(5)->Arg(500);

int count_instructions() {
  for (uint32_t targets : {5u, 500u}) {
    Bench b(targets);
    b.report(target(0x400002, 1));
    RadarPlot r = target(0x400002, 2);
    bench::count(targets == 5 ? "5 targets" : "500 targets", [&] {
      b.radar->update(r, false);
      b.markers->update(r);
    });
    std::printf("%zu targets listed\n", b.markers->size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (gtk_clutter_init(&argc, &argv) != CLUTTER_INIT_SUCCESS) {
    std::fprintf(stderr, "no display for Clutter\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  return bench::run(argc, argv, count_instructions);
}
