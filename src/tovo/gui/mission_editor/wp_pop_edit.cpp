// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/wp_pop_edit.hpp"

#include <cstdio>

#include "base/tovo_log.hpp"
#include "link/protocol/msp_action.hpp"

namespace gui {

namespace {

using A = MSPAction;

// One decimal or none, in the user's locale (read back with either mark).
std::string decimals(double v, bool one) {
  char buf[64];
  if (one)
    std::snprintf(buf, sizeof buf, "%.1f", v);
  else
    std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

bool has_modifiers(int a) {
  return a == static_cast<int>(A::WAYPOINT) || a == static_cast<int>(A::POSHOLD_UNLIM) ||
         a == static_cast<int>(A::POSHOLD_TIME);
}

bool laid_out(int a) {
  return has_modifiers(a) || a == static_cast<int>(A::SET_POI) || a == static_cast<int>(A::LAND);
}

// A slot stays null until a layout first places its widget; a missing check box counts as unticked
// here, and a missing entry as empty text in text_of.
bool active(const std::unique_ptr<Gtk::CheckButton>& c) { return c && c->get_active(); }

std::string text_of(const std::unique_ptr<QEntry>& e) { return e ? e->get_text().raw() : ""; }

}  // namespace

QLabel::QLabel(const Glib::ustring& text) : Gtk::Label(text) {
  set_halign(Gtk::ALIGN_START);
  set_hexpand(false);
}

// The purpose is a hint for input methods and filters nothing, so extract_data may find any text
// in the entry.
QEntry::QEntry(const Glib::ustring& text, int width, Gtk::InputPurpose purpose) {
  set_text(text);
  set_width_chars(width);
  set_input_purpose(purpose);
  set_halign(Gtk::ALIGN_START);
  set_hexpand(false);
}

WPPopEdit::WPPopEdit(Gtk::Window* parent, std::string posit) : posit_(std::move(posit)) {
  set_title("WP Edit");
  add_button("Apply", Gtk::RESPONSE_OK);
  set_position(Gtk::WIN_POS_MOUSE);
  if (parent) set_transient_for(*parent);
  set_keep_above(true);
  box_.set_border_width(2);
  // The row ids are action numbers in decimal: refresh_grid selects a row by
  // std::to_string(action), and extract_data parses the id back.
  for (const char* id : {"1", "2", "3", "5", "8"}) {
    std::string name = msp::get_wpname(std::atoi(id));
    // The two holds read with blanks in this combo.
    if (name == "POSHOLD_UNLIM") name = "POSHOLD UNLIM";
    if (name == "POSHOLD_TIME") name = "POSHOLD TIME";
    combo_.append(id, name);
  }
  upper_.set_column_homogeneous(false);
  upper_.set_column_spacing(2);
  combo_.set_hexpand(true);
  upper_.attach(combo_, 0, 1, 1, 1);
  grid_.set_column_homogeneous(true);
  grid_.set_hexpand(false);
  box_.pack_start(upper_, false, false);
  box_.pack_start(grid_, false, false);
  get_content_area()->pack_start(box_, false, false);
  combo_.signal_changed().connect(sigc::mem_fun(*this, &WPPopEdit::on_action_changed));
}

WPPopEdit::~WPPopEdit() = default;

// The slot owns the widget and the grid just shows it. Filling the slot again destroys the former
// widget, so pointers from here or from the accessors are valid only until then.
template <class W, class... Args>
W* WPPopEdit::place(std::unique_ptr<W>& slot, int col, int row, int width, Args&&... args) {
  slot = std::make_unique<W>(std::forward<Args>(args)...);
  grid_.attach(*slot, col, row, width, 1);
  return slot.get();
}

void WPPopEdit::wpedit(const EditItem& wpt) {
  item_ = wpt;
  refresh_grid(item_);
  built_ = true;
  show_all();
}

void WPPopEdit::refresh_grid(const EditItem& wpt) {
  // Removed widgets live on in their slots until placed again, so a filled slot does not prove
  // that its field is on screen. That is why extract_data goes by the action.
  for (auto* child : grid_.get_children()) grid_.remove(*child);
  // Setting the combo here is no change of the user's.
  const bool built = built_;
  // set_active_id emits the changed signal; with built_ false, on_action_changed returns at once
  // instead of starting a second rebuild inside this one.
  built_ = false;
  combo_.set_active_id(std::to_string(wpt.action));
  built_ = built;
  // By the time the changed signal arrives the combo holds the new action, so the one whose fields
  // are on screen is remembered here.
  shown_action_ = wpt.action;
  char title[32];
  std::snprintf(title, sizeof title, "WP Edit #%d", wpt.no);
  set_title(title);
  const int a = wpt.action;
  if (!laid_out(a)) return;
  const bool poi = a == static_cast<int>(A::SET_POI);
  const bool land = a == static_cast<int>(A::LAND);
  const bool timed = a == static_cast<int>(A::POSHOLD_TIME);
  place(l_pos_, 0, 0, 1, "Position");
  place(l_posit_, 1, 0, 2, posit_);
  if (!poi) {
    place(l_alt_, 0, 1, 1, "Altitude");
    place(alt_, 1, 1, 1, std::to_string(wpt.alt), 6, Gtk::INPUT_PURPOSE_DIGITS);
    alt_css_.reset();
    place(amsl_, 2, 1, 1, "AMSL")->set_active(wpt.mask & 1);
    place(fbh_, 3, 1, 1, "FBH")->set_active(wpt.flag == MissionItem::FLAG_HOME);
    place(l_speed_, 0, 2, 1, "Speed");
    // POSHOLD_TIME keeps its speed in p2 and its loiter time in p1; the other actions here keep
    // the speed in p1, and LAND puts its land altitude in p2.
    place(speed_, 1, 2, 1, decimals(timed ? wpt.p2 : wpt.p1, true), 7, Gtk::INPUT_PURPOSE_NUMBER);
    if (timed) {
      place(l_loiter_, 2, 2, 1, "Loiter Time");
      place(loiter_, 3, 2, 1, decimals(wpt.p1, false), 4, Gtk::INPUT_PURPOSE_DIGITS);
    }
    if (land) {
      place(l_land_, 2, 2, 1, "Land Altitude");
      place(land_alt_, 3, 2, 1, decimals(wpt.p2, false), 5, Gtk::INPUT_PURPOSE_DIGITS);
    }
  }
  if (has_modifiers(a)) {
    place(sethead_, 0, 3, 1, "Set Head")->set_active(wpt.has(WPEditMask::SETHEAD));
    place(heading_, 1, 3, 1, std::to_string(wpt.heading), 3, Gtk::INPUT_PURPOSE_DIGITS);
    place(jump_, 0, 4, 1, "Jump to")->set_active(wpt.has(WPEditMask::JUMP));
    place(jump_wp_, 1, 4, 1, std::to_string(wpt.jump_wp), 3, Gtk::INPUT_PURPOSE_DIGITS);
    place(l_iter_, 2, 4, 1, "Iterations");
    place(jump_count_, 3, 4, 1, std::to_string(wpt.jump_count), 3, Gtk::INPUT_PURPOSE_DIGITS);
    place(rth_, 0, 5, 1, "RTH")->set_active(wpt.has(WPEditMask::RTH));
    place(land_, 1, 5, 1, "& Land")->set_active(wpt.rth_land == 1);
  }
  if (!poi) {
    // Bit 0 of the mask is AMSL and bits 1 to 4 are the actions: mask 5 ticks AMSL and "Action
    // #2". LAND has no modifier rows, so its actions move up from row 6 to row 3.
    for (int n = 1; n <= 4; ++n) {
      char label[16];
      std::snprintf(label, sizeof label, "Action #%d", n);
      place(acts_[static_cast<size_t>(n - 1)], n - 1, land ? 3 : 6, 1, label)
          ->set_active((wpt.mask >> n) & 1);
    }
  }
  // Connected only after set_active has run above, because GTK 3 emits clicked for that call too
  // and the handler would shift an altitude that is already right.
  if (has_modifiers(a))
    amsl_->signal_clicked().connect(sigc::mem_fun(*this, &WPPopEdit::on_amsl_clicked));
  grid_.show_all();
}

void WPPopEdit::on_action_changed() {
  if (!built_) return;
  // What was typed in the layout being left survives where the new one has the field.
  extract_data(shown_action_, item_);
  refresh_grid(item_);
}

void WPPopEdit::mark_alt(const char* colour) {
  auto ctx = alt_->get_style_context();
  // The previous provider goes first, so frames do not pile up on the entry when the box is
  // clicked repeatedly.
  if (alt_css_) ctx->remove_provider(alt_css_);
  alt_css_ = Gtk::CssProvider::create();
  try {
    alt_css_->load_from_data(std::string("entry { border: 1px solid ") + colour + "; }");
  } catch (const Glib::Error& e) {
    TovoLog::message("CSS: %s\n", e.what().c_str());
  }
  ctx->add_provider(alt_css_, GTK_STYLE_PROVIDER_PRIORITY_USER);
}

void WPPopEdit::on_amsl_clicked() {
  if (!alt_ || !amsl_) return;
  // With this value no conversion is made: the altitude stays as typed, the box keeps its new
  // state and the frame turns red.
  if (item_.home_elevation == -99999) {
    mark_alt("red");
    return;
  }
  int alt = wp_edit::read_int(alt_->get_text().raw());
  // get_active already gives the state after the click. With a home elevation of 120, ticking
  // turns 50 into 170 and unticking turns it back into 50. The elevation is added as it stands, so
  // both must be in the same unit.
  alt += amsl_->get_active() ? item_.home_elevation : -item_.home_elevation;
  alt_->set_text(std::to_string(alt));
  mark_alt("orange");
}

void WPPopEdit::extract_data(int action, EditItem& wpt) const {
  const int a = action == -1 ? wp_edit::read_int(combo_.get_active_id().raw()) : action;
  const bool land = a == static_cast<int>(A::LAND);
  if (has_modifiers(a) || land) {
    wpt.alt = wp_edit::read_int(text_of(alt_));
    // This assignment clears the action bits as well, so it must come before the loop that sets
    // them again from the check boxes.
    wpt.mask = active(amsl_) ? 1 : 0;
    wpt.flag = active(fbh_) ? MissionItem::FLAG_HOME : 0;
    if (a == static_cast<int>(A::POSHOLD_TIME)) {
      wpt.p2 = wp_edit::read_real(text_of(speed_));
      wpt.p1 = wp_edit::read_real(text_of(loiter_));
    } else {
      wpt.p1 = wp_edit::read_real(text_of(speed_));
      wpt.p2 = land ? wp_edit::read_real(text_of(land_alt_)) : 0.0;
    }
    if (!land) {
      // The modifier bits are rebuilt from the boxes, while the numbers of an unticked modifier
      // keep their former values in wpt. LAND skips this block and leaves the modifiers as they
      // were.
      wpt.optional = 0;
      if (active(sethead_)) {
        wpt.optional |= static_cast<uint8_t>(WPEditMask::SETHEAD);
        wpt.heading = wp_edit::read_int(text_of(heading_));
      }
      if (active(jump_)) {
        wpt.optional |= static_cast<uint8_t>(WPEditMask::JUMP);
        wpt.jump_wp = wp_edit::read_int(text_of(jump_wp_));
        wpt.jump_count = wp_edit::read_int(text_of(jump_count_));
      }
      if (active(rth_)) wpt.optional |= static_cast<uint8_t>(WPEditMask::RTH);
      wpt.rth_land = active(land_) ? 1 : 0;
    }
    for (int n = 1; n <= 4; ++n)
      if (active(acts_[static_cast<size_t>(n - 1)])) wpt.mask |= 1 << n;
  }
  // The action comes from the combo even when another layout was read, so on_action_changed gets
  // the old fields under the new action, ready for refresh_grid.
  wpt.action = wp_edit::read_int(combo_.get_active_id().raw());
}

}  // namespace gui
