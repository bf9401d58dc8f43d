// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/mission_file_chooser.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/editor/mission_pix.hpp"
#include "gui/mission_editor/flat_earth.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

namespace gui {

namespace {

// Lets the user open, append or save a mission file through dialogs that do not block, and
// previews the file highlighted in the open dialog. The preview turns the file's missions into
// radio buttons, and the picked one goes to the core's shared mm_index. Responses hand the chosen
// name to the core's mission set. let_go() retires a finished dialog and empties its pointer, so
// handlers test open_ or save_ first and ignore late signals.
constexpr int kCancel = -6;  // "_Cancel"
constexpr int kAccept = -3;  // "_Open", "_Save"

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Only a regular file is read: a highlighted FIFO or device would block the window.
bool regular_file(const std::string& path) {
  struct stat st {};
  // stat() follows links, so a link to a regular file counts; a missing or empty path does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

MissionFileChooser::MissionFileChooser(TovoCore& core, Gtk::Window& parent)
    : core_(core), parent_(parent) {}

MissionFileChooser::~MissionFileChooser() {
  // Reset before let_go(), so idle calls already queued and those queued just below find the
  // pointer expired and leave this object alone.
  alive_.reset();
  let_go(open_);
  let_go(save_);
  retired_.clear();
}

// A chooser is not deleted inside its own signal, nor after the main window went: it waits
// for the next idle or for this object's end, whichever comes first.
void MissionFileChooser::let_go(std::unique_ptr<Gtk::FileChooserDialog>& dialog) {
  if (!dialog) return;
  dialog->hide();
  retired_.push_back(std::move(dialog));
  Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
    // One call frees all dialogs retired so far; a later one then finds the list empty, which does
    // no harm.
    if (!alive.expired()) retired_.clear();
  });
}

void MissionFileChooser::add_filters(Gtk::FileChooser& chooser) {
  auto missions = Gtk::FileFilter::create();
  missions->set_name("Mission");
  for (const char* p : {"*.mission", "*.xml", "*.json"}) missions->add_pattern(p);
  chooser.add_filter(missions);
  auto all = Gtk::FileFilter::create();
  all->set_name("All Files");
  all->add_pattern("*");
  chooser.add_filter(all);
}

void MissionFileChooser::start_folder(Gtk::FileChooser& chooser) {
  if (auto dir = core_.settings().get_missionpath(); dir && !dir->empty())
    chooser.set_current_folder(*dir);
}

// ---- open and append ----

void MissionFileChooser::open(bool append) {
  let_go(open_);
  append_ = append;
  open_ = std::make_unique<Gtk::FileChooserDialog>(parent_, "Open a mission file",
                                                   Gtk::FILE_CHOOSER_ACTION_OPEN);
  auto& d = *open_;
  d.add_button("_Cancel", kCancel);
  d.add_button("_Open", kAccept);
  d.set_modal(false);
  d.set_select_multiple(false);
  start_folder(d);
  add_filters(d);

  preview_box_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  image_ = Gtk::make_managed<Gtk::Image>();
  auto* label = Gtk::make_managed<Gtk::Label>("Select active mission");
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  button_box_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  scroller->add(*button_box_);
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_min_content_height(160);
  preview_box_->pack_start(*image_, false, false);
  preview_box_->pack_start(*label, false, false);
  preview_box_->pack_start(*scroller, true, true);
  preview_box_->show_all();
  // Buttons from an earlier dialog must be forgotten, or preview() would try to remove them from
  // the new box.
  buttons_.clear();
  d.set_preview_widget(*preview_box_);
  d.set_preview_widget_active(false);
  d.signal_update_preview().connect([this] {
    if (!open_) return;
    const std::string uri = open_->get_preview_uri();
    // rfind() from position 0 tests the prefix alone, so an empty or non-local URI turns the
    // preview off.
    if (uri.rfind("file://", 0) != 0) {
      open_->set_preview_widget_active(false);
      return;
    }
    // Undoes percent escapes: "a%20b.xml" becomes "a b.xml".
    const std::string path = Glib::filename_from_uri(uri);
    open_->set_preview_widget_active(preview(path));
  });
  d.signal_response().connect([this](int r) { on_open_response(r); });
  d.show();
}

bool MissionFileChooser::preview(const std::string& path) {
  if (!open_ || !regular_file(path)) return false;
  // The buttons are the box's: removing one lets it go.
  for (auto* b : buttons_) button_box_->remove(*b);
  buttons_.clear();
  // The ending alone picks the reader, and case counts: "a.JSON" is read as XML.
  auto missions =
      ends_with(path, ".json") ? json_io::read_json_file(path) : xml_io::read_xml_file(path);
  if (missions) {
    Gtk::RadioButton::Group group;
    for (size_t i = 0; i < missions->size(); ++i) {
      const Mission& m = (*missions)[i];
      double dist = m.distance;
      int loiter = 0;
      // A negative distance is worked out here, and shown as 0 when that fails; the loiter result
      // is not used.
      if (dist < 0 && !m.calculate_distance(dist, loiter)) dist = 0;
      char text[128];
      std::snprintf(text, sizeof text, "Mission Id: %zu\nPoints: %u\nDistance: %.1fm\n", i + 1,
                    static_cast<unsigned>(m.size()), dist);
      auto* b = Gtk::make_managed<Gtk::RadioButton>(group, text);
      // The button keeps its mission's index: its label's digits do not (12 missions).
      b->signal_toggled().connect([this, b, i] {
        // The signal fires for the button switched off as well, so just the active one may write
        // its index.
        if (b->get_active()) core_.state().ident.mm_index = static_cast<int>(i);
      });
      button_box_->pack_start(*b, false, false);
      b->show();
      buttons_.push_back(b);
    }
    if (!buttons_.empty()) buttons_.front()->set_active(true);
  }
  show_picture(path);
  // This is the image's own flag, set in show_picture(), so the preview pane follows the picture
  // and not the number of missions read.
  return image_->get_visible();
}

void MissionFileChooser::show_picture(const std::string& path) {
  Glib::RefPtr<Gdk::Pixbuf> picture;
  std::string why = "no picture of the mission";
  const std::string cached = mission_pix::cached_mission_image(path);
  if (regular_file(cached)) {
    try {
      picture = Gdk::Pixbuf::create_from_file(cached, kPreviewSize, kPreviewSize, true);
    } catch (const Glib::Error& e) {
      why = e.what();
    }
  }
  // Reached with no picture both when there is no cached image and when it could not be read; the
  // reason is logged only if this fails too.
  if (!picture) picture = FlatEarth::getpixbuf(path);
  if (picture) {
    image_->set(picture);
    image_->show();
    return;
  }
  TovoLog::message("file %s: line %d: uncaught error: %s (%s, %d)\n", __FILE__, __LINE__,
                   why.c_str(), "mission-pix", 0);
  image_->hide();
}

void MissionFileChooser::on_open_response(int response) {
  if (!open_) return;
  const std::string name = response == kAccept ? std::string(open_->get_filename()) : "";
  let_go(open_);
  // These widgets belong to the retired dialog and go with it.
  buttons_.clear();
  image_ = nullptr;
  button_box_ = nullptr;
  preview_box_ = nullptr;
  if (name.empty()) {
    // A mission picked in a preview that was not opened must not choose for a later open.
    core_.state().ident.mm_index = 0;
    return;
  }
  core_.mission_set().load_file(name, true, append_);
}

// ---- save ----

void MissionFileChooser::save(MissionSet::SaveDone done) {
  // Cancels a save still open, so its callback gets false before the new one takes its place.
  if (save_) on_save_response(kCancel);
  save_done_ = std::move(done);
  // A choice of segments from an earlier save must not carry over.
  remove_mask_ = 0;
  save_ = std::make_unique<Gtk::FileChooserDialog>(parent_, "Save to mission file",
                                                   Gtk::FILE_CHOOSER_ACTION_SAVE);
  auto& d = *save_;
  d.add_button("_Cancel", kCancel);
  d.add_button("_Save", kAccept);
  d.set_select_multiple(false);
  // Replacing a file is asked about first.
  d.set_do_overwrite_confirmation(true);
  start_folder(d);
  add_filters(d);
  if (core_.mission_set().missions().size() >= 2)
    d.add_button("Remove segments from file", kRemoveSegments);
  d.signal_response().connect([this](int r) { on_save_response(r); });
  d.show();
}

void MissionFileChooser::on_save_response(int response) {
  if (!save_) return;
  // This button leaves the chooser open: the mask is kept for a later "_Save", and an answer
  // without a mask leaves it as it was.
  if (response == kRemoveSegments) {
    core_.neighbours().mdialog().run(core_.mission_set().missions(), "Remove Segments from Mission",
                                     [this](std::optional<uint32_t> mask) {
                                       if (mask) remove_mask_ = *mask;
                                     });
    return;
  }
  const std::string name = response == kAccept ? std::string(save_->get_filename()) : "";
  let_go(save_);
  // Taken out before the call, so the callback may start another save().
  auto done = std::move(save_done_);
  save_done_ = nullptr;
  // An empty name skips the write, so cancelling and a failed write both report false.
  const bool saved = !name.empty() && core_.mission_set().save_mission_file(name, remove_mask_);
  if (done) done(saved);
}

}  // namespace gui
