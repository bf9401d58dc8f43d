// SPDX-License-Identifier: GPL-3.0-or-later
// MapFixture: one test window with a champlain map on a tile source that fetches nothing,
// shared by every test of the program (a map destroyed with its window leaves the map
// library's pending redraws to run on destroyed layers), an application core for the
// settings, home and sounds, and the pointer helpers that reach map actors on the screen.
#pragma once

#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <memory>
#include <string>

#include "conf_folder.hpp"
#include "core_harness.hpp"
#include "main_loop.hpp"
#include "x_pointer.hpp"

class MapFixture : public ::testing::Test {
 protected:
  // Every GLib critical and warning is fatal, so a map object misused anywhere fails.
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The screen point of a widget's own coordinates.
  static void screen_of(GtkWidget* w, int x, int y, int& rx, int& ry);
  // The screen point of a map actor's middle, once the map has laid it out.
  bool actor_on_screen(ClutterActor* a, int& rx, int& ry);
  // The screen point of view pixel (x, y).
  void view_on_screen(int x, int y, int& rx, int& ry);
  void click(int rx, int ry, unsigned button);
  // Presses on the marker's middle, moves the pointer by (dx, dy) in steps and releases,
  // waiting until the map library has ended the drag.
  void drag(ClutterActor* marker, int dx, int dy);
  void click_widget(Gtk::Widget& w, unsigned button = 1);
  // Saves what the window shows as build/review/<name>, for review.
  static void save_review(GdkWindow* w, const std::string& name);
  // How many map nodes a path layer holds.
  static size_t nodes(ChamplainPathLayer* p);
  static size_t markers(ChamplainMarkerLayer* l);

  static Gtk::Window* window;
  static GtkWidget* embed;
  static ChamplainView* view;
  GdkDisplay* display = nullptr;
  std::unique_ptr<testsupport::CoreHarness> harness;
};
