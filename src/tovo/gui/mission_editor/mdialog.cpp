// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/mdialog.hpp"

#include <glib.h>

#include <memory>
#include <optional>

namespace gui {

MDialogWindow* MDialogWindow::create(std::span<const Mission> missions, const Glib::ustring& title,
                                     Gtk::Window* parent) {
  auto* d = new MDialogWindow(missions, title);
  if (parent) d->set_transient_for(*parent);
  d->show_all();
  return d;
}

MDialogWindow::MDialogWindow(std::span<const Mission> missions, const Glib::ustring& title) {
  set_title(title);
  set_border_width(5);
  get_content_area()->pack_start(box_, false, true);
  if (missions.empty()) {
    box_.pack_start(*Gtk::make_managed<Gtk::Label>("No missions to manage"), false, false, 2);
    add_button("Close", CLOSE);
  } else {
    // The cap keeps the shift in on_answer() below the 32 bits of the mask: with 40 missions,
    // boxes 0 to 31 are made and the last eight get none.
    const size_t n = std::min(missions.size(), MAX_LISTED);
    for (size_t i = 0; i < n; ++i) {
      double dist = 0.0;
      int loiter = 0;
      missions[i].calculate_distance(dist, loiter);
      // The label counts from 1 and the mask from 0, so the box "Id: 3" is bit 2. The button takes
      // its own copy of the text, hence the g_free() after it is made.
      gchar* label = g_strdup_printf("Id: %d Points: %u, Dist: %.0fm", static_cast<int>(i + 1),
                                     static_cast<unsigned>(missions[i].size()), dist);
      auto* b = Gtk::make_managed<Gtk::CheckButton>(label);
      g_free(label);
      box_.pack_start(*b, false, false, 2);
      buttons_.push_back(b);
    }
    add_button("Remove", REMOVE);
  }
  signal_response().connect(sigc::mem_fun(*this, &MDialogWindow::on_answer));
  // Closing from the frame answers as a response too; the deletion is ours, not GTK's.
  signal_delete_event().connect([](GdkEventAny*) { return true; });
}

void MDialogWindow::on_answer(int id) {
  if (id == REMOVE) {
    uint32_t mask = 0;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      // With the first and third boxes checked the mask is 1 | 4 = 5.
      if (buttons_[i]->get_active()) mask |= 1U << i;
    }
    // An empty choice emits nothing here, so the holder in MDialog::run() stays without a value.
    if (mask != 0) remitems_.emit(mask);
  }
  hide();
  answered_.emit();
  // Deleted once the signal emission that brought the response has returned.
  Glib::signal_idle().connect_once([this] { delete this; });
}

void MDialog::run(const std::vector<Mission>& missions, std::string_view title, Answer answer) {
  auto* w = MDialogWindow::create(missions, Glib::ustring(title.data(), title.size()), &parent_);
  // run() returns while the window is still open, so the mask lives in a holder that both handlers
  // share. remitems_ fills it before answered_ reads it; a plain local would be gone by then.
  auto mask = std::make_shared<std::optional<uint32_t>>();
  w->signal_remitems().connect([mask](uint32_t m) { *mask = m; });
  w->signal_answered().connect([mask, answer] {
    if (answer) answer(*mask);
  });
}

}  // namespace gui
