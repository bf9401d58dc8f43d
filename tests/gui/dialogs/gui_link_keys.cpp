// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_link_keys.hpp"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>

#include "main_loop.hpp"

namespace guilink {

void press_key(GtkWidget* widget, guint keyval, GdkModifierType mods) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = mods;
    event->key.keyval = keyval;
    event->key.hardware_keycode = n > 0 ? keys[0].keycode : 0;
    event->key.group = n > 0 ? keys[0].group : 0;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  g_free(keys);
}

FakeController::FakeController() {
  char name[128];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
}

FakeController::~FakeController() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void FakeController::send(std::string_view text) const {
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(master_, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
}

void FakeController::pull() {
  uint8_t buf[512];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    got_.insert(got_.end(), buf, buf + n);
  }
}

Bytes FakeController::take_now() {
  pull();
  Bytes out;
  out.swap(got_);
  return out;
}

Bytes FakeController::received(int ms) {
  testsupport::pump_for(ms);
  pull();
  Bytes out;
  out.swap(got_);
  return out;
}

Bytes FakeController::received_until(std::string_view marker) {
  const Bytes tail(marker.begin(), marker.end());
  auto ends_with_marker = [&] {
    pull();
    return got_.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), got_.end() - tail.size());
  };
  if (testsupport::pump_until(ends_with_marker, 5000)) got_.resize(got_.size() - tail.size());
  Bytes out;
  out.swap(got_);
  return out;
}

}  // namespace guilink
