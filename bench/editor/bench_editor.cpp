// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one statistics update as the mission grows: every motion of a marker drag
// reruns the dry run, writes the rows' leg texts and the label, so a 120-point mission must
// not cost more than 15 times a 10-point one (no step may walk the store once per leg).
//
// With --count-instructions a 10-point and a 120-point mission are imported into the editor,
// whose list view sits in a window, and one update of each (after a first one) is collected
// between callgrind's collection toggles.
#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core_harness.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "support/instruction_count.hpp"

namespace {

// Waypoints on a line with a hold and a repeat, as a survey with a loiter would be.
Mission mission(int points) {
  std::vector<MissionItem> items;
  for (int i = 0; i < points; ++i) {
    MissionItem it;
    it.no = i + 1;
    it.action =
        static_cast<int32_t>(i == points / 2 ? MSPAction::POSHOLD_TIME : MSPAction::WAYPOINT);
    it.lat = 50.0 + 0.001 * i;
    it.lon = -1.0 + 0.0005 * (i % 2);
    it.alt = 40;
    it.param1 = i == points / 2 ? 20 : 0;
    items.push_back(it);
  }
  Mission m;
  m.set_ways(std::move(items));
  return m;
}

struct Editor {
  explicit Editor(int points) {
    lb.create_view();
    scroller.add(lb.view());
    window.add(scroller);
    window.set_default_size(600, 400);
    window.show_all();
    lb.set_mission_label(&label);
    lb.import_mission(mission(points), false);
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
    lb.calc_mission(0.0);
  }
  testsupport::CoreHarness harness{testsupport::CoreHarness::closed()};
  gui::ListBox lb{harness.core};
  Gtk::Window window;
  Gtk::ScrolledWindow scroller;
  Gtk::Label label;
};

void BM_StatisticsUpdate(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  for (auto _ : state) e.lb.calc_mission(0.0);
}
BENCHMARK(BM_StatisticsUpdate)->Arg(10)->Arg(120);

int count_instructions() {
  for (int points : {10, 120}) {
    Editor e(points);
    bench::count(points == 10 ? "10 points" : "120 points", [&] { e.lb.calc_mission(0.0); });
    std::printf("%d points: %s\n", points, e.label.get_text().c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  return bench::run(argc, argv, count_instructions);
}
