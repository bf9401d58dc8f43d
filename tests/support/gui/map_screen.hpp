// SPDX-License-Identifier: GPL-3.0-or-later
// Where a widget's point or a map actor lies on the test's screen, a person's click there
// through the X server's test extension, and the window saved as a picture for review.
#pragma once

#include <clutter/clutter.h>
#include <gtk/gtk.h>

#include <string>

namespace mapscreen {

// The screen point of a widget's own coordinates.
void screen_of(GtkWidget* w, int x, int y, int& rx, int& ry);
// The screen point of a map actor's middle, once the map in `embed` has laid it out and
// the actor stopped moving; false when it never lies wholly inside the map.
bool actor_on_screen(GtkWidget* embed, ClutterActor* a, int& rx, int& ry);
// The pointer rests before the press, and the press lasts a moment.
void click(GdkDisplay* display, int rx, int ry, unsigned button);
// Presses on the marker's middle, moves the pointer by (dx, dy) in steps and releases,
// waiting until the map library has ended the drag; false when the marker is not on the
// map or the drag never ends.
bool drag(GdkDisplay* display, GtkWidget* embed, ClutterActor* marker, int dx, int dy);
// A click on the middle of a mapped widget; false when it never shows.
bool click_widget(GdkDisplay* display, GtkWidget* w, unsigned button = 1);
// Saves what the window shows as <folder>/<name>, by default <build>/review/<name>; false
// when it cannot.
bool save_review(GdkWindow* w, const std::string& name, const std::string& folder = "");

}  // namespace mapscreen
