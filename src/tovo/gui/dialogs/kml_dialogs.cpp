// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/kml_dialogs.hpp"

#include "core/overlays/overlay_list.hpp"

// Runs two independent dialogs, one that picks overlay files to load and one that ticks loaded
// overlays to remove. Each is built on request, kept in its own pointer while open and only raised
// when asked for again. Their response handlers hide the dialog, hand file names to the shared
// OverlayList and leave the deletion to drop_hidden() on the next idle, outside the dialog's own
// signal.
KmlDialogs::KmlDialogs(Gtk::Window& window, OverlayList& overlays, bool have_unzip,
                       std::optional<std::string> kml_path)
    : window_(window),
      overlays_(overlays),
      have_unzip_(have_unzip),
      kml_path_(std::move(kml_path)) {}

KmlDialogs::~KmlDialogs() = default;

std::string KmlDialogs::filter_name(bool have_unzip) {
  // With unzip this gives "KML & KMZ files", without it "KML files".
  return std::string("KML") + (have_unzip ? " & KMZ" : "") + " files";
}

void KmlDialogs::load_dialog() {
  if (chooser_) {
    chooser_->present();
    return;
  }
  chooser_ = std::make_unique<Gtk::FileChooserDialog>(window_, "Select Overlay(s)",
                                                      Gtk::FILE_CHOOSER_ACTION_OPEN);
  chooser_->add_button("_Cancel", Gtk::RESPONSE_CANCEL);
  chooser_->add_button("_Open", Gtk::RESPONSE_ACCEPT);
  chooser_->set_select_multiple(true);
  chooser_->set_transient_for(window_);
  auto kml = Gtk::FileFilter::create();
  kml->set_name(filter_name(have_unzip_));
  kml->add_pattern("*.kml");
  if (have_unzip_) kml->add_pattern("*.kmz");
  chooser_->add_filter(kml);
  auto all = Gtk::FileFilter::create();
  all->set_name("All files");
  all->add_pattern("*");
  chooser_->add_filter(all);
  if (kml_path_) chooser_->set_current_folder(*kml_path_);
  chooser_->signal_response().connect(sigc::mem_fun(*this, &KmlDialogs::on_load_response));
  chooser_->show();
}

void KmlDialogs::on_load_response(int response) {
  std::vector<std::string> files;
  // Read while the chooser is still there; any other response leaves the list empty and loads
  // nothing.
  if (response == Gtk::RESPONSE_ACCEPT) files = chooser_->get_filenames();
  // The dialog goes before the files load: a KMZ waits for unzip.
  chooser_->hide();
  // The object is sigc::trackable, so this pending call lapses if it is destroyed first.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &KmlDialogs::drop_hidden));
  for (const auto& f : files) overlays_.try_load(f);
}

void KmlDialogs::remove_dialog() {
  if (remover_) {
    remover_->present();
    return;
  }
  remover_ = std::make_unique<Gtk::Dialog>("Remove KML", window_);
  remover_->add_button("Cancel", Gtk::RESPONSE_CANCEL);
  remover_->add_button("OK", Gtk::RESPONSE_OK);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  ticks_.clear();
  for (const auto& f : overlays_.files()) {
    // The label doubles as the key for removal. It is made without a mnemonic, so an underscore in
    // the name comes back unchanged from get_label().
    auto* tick = Gtk::make_managed<Gtk::CheckButton>(f);
    ticks_.push_back(tick);
    box->pack_start(*tick, false, false, 0);
  }
  remover_->get_content_area()->pack_start(*box, true, true, 2);
  remover_->signal_response().connect(sigc::mem_fun(*this, &KmlDialogs::on_remove_response));
  remover_->show_all();
}

void KmlDialogs::on_remove_response(int response) {
  // By file name: the list may have changed while the dialog was open. Any answer leaves
  // the action following the list.
  std::vector<std::string> ticked;
  if (response == Gtk::RESPONSE_OK) {
    for (auto* t : ticks_)
      if (t->get_active()) ticked.push_back(t->get_label());
  }
  overlays_.remove(ticked);
  // These pointers refer to the dialog's own widgets and would dangle once drop_hidden() deletes
  // it.
  ticks_.clear();
  remover_->hide();
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &KmlDialogs::drop_hidden));
}

void KmlDialogs::drop_hidden() {
  // The visibility test spares a dialog that is still open while the other one was answered.
  if (chooser_ && !chooser_->get_visible()) chooser_.reset();
  if (remover_ && !remover_->get_visible()) remover_.reset();
}
