// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/main_window_view.hpp"

#include <string>

#include "gui/window/window_dock.hpp"

namespace {

// Carries out the core's window calls on widgets taken from a Gtk::Builder. Labels, checks and
// buttons are looked up anew at each call by the nick of their enum value, while the status bar,
// arm button and spinner are found once in the constructor. A lookup gives null for an unknown id
// and for a widget of another type alike, so callers test the pointer first. The raw pointers rely
// on the builder reference kept here, since the builder holds the objects. The notice and the arm
// popover are owned by the view instead, and each new one replaces the last.
template <class W>
W* find(const Glib::RefPtr<Gtk::Builder>& builder, std::string_view id) {
  return dynamic_cast<W*>(builder->get_object(std::string(id)).get());
}

Gtk::MessageType message_type(MessageType type) {
  switch (type) {
    case MessageType::INFO: return Gtk::MESSAGE_INFO;
    case MessageType::WARNING: return Gtk::MESSAGE_WARNING;
    case MessageType::QUESTION: return Gtk::MESSAGE_QUESTION;
    case MessageType::ERROR: return Gtk::MESSAGE_ERROR;
    // Any value outside the four above gets a plain box.
    default: return Gtk::MESSAGE_OTHER;
  }
}

}  // namespace

MainWindowView::MainWindowView(Gtk::Application& app, Gtk::ApplicationWindow& window,
                               const Glib::RefPtr<Gtk::Builder>& builder)
    : app_(app), window_(window), builder_(builder) {
  statusbar_ = find<Gtk::Statusbar>(builder_, "statusbar1");
  // Messages are pushed and removed under this id, so those of other contexts in the bar are left
  // alone.
  if (statusbar_) status_context_ = statusbar_->get_context_id("Starting");
  arm_warn_ = find<Gtk::Button>(builder_, "arm_warn");
  spinner_ = find<Gtk::Spinner>(builder_, "armed_spinner");
}

// The pending timeout captures this, and the main loop would otherwise call it after the view is
// gone.
MainWindowView::~MainWindowView() { notice_timeout_.disconnect(); }

Gtk::Label* MainWindowView::label(Label l) const {
  return find<Gtk::Label>(builder_, enums::nick(l));
}

Gtk::CheckButton* MainWindowView::check(Check c) const {
  return find<Gtk::CheckButton>(builder_, enums::nick(c));
}

Gtk::Button* MainWindowView::button(Button b) const {
  return find<Gtk::Button>(builder_, enums::nick(b));
}

void MainWindowView::set_label(Label l, std::string_view text) {
  if (auto* w = label(l)) w->set_text(std::string(text));
}

void MainWindowView::set_label_markup(Label l, std::string_view markup) {
  if (auto* w = label(l)) w->set_markup(std::string(markup));
}

void MainWindowView::set_label_tooltip(Label l, std::string_view text) {
  if (auto* w = label(l)) w->set_tooltip_text(std::string(text));
}

void MainWindowView::status_push(std::string_view text) {
  if (!statusbar_) return;
  // Clearing first keeps one message at most in this context instead of a growing stack; an empty
  // text therefore just blanks it.
  statusbar_->remove_all_messages(status_context_);
  if (!text.empty()) statusbar_->push(std::string(text), status_context_);
}

void MainWindowView::set_menu_state(std::string_view action, bool enabled) {
  // The cast gives null both for an unknown action and for one that isn't a SimpleAction, and the
  // call is then ignored.
  auto a = Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(
      window_.lookup_action(Glib::ustring(std::string(action))));
  if (a) a->set_enabled(enabled);
}

void MainWindowView::set_check_active(Check c, bool active) {
  if (auto* w = check(c)) w->set_active(active);
}

bool MainWindowView::get_check_active(Check c) const {
  auto* w = check(c);
  // A check button that isn't there reads as unchecked.
  return w && w->get_active();
}

void MainWindowView::set_check_sensitive(Check c, bool sensitive) {
  if (auto* w = check(c)) w->set_sensitive(sensitive);
}

void MainWindowView::set_button_label(Button b, std::string_view text) {
  if (auto* w = button(b)) w->set_label(std::string(text));
}

void MainWindowView::set_button_tooltip(Button b, std::string_view text) {
  if (auto* w = button(b)) w->set_tooltip_text(std::string(text));
}

void MainWindowView::set_button_sensitive(Button b, bool sensitive) {
  if (auto* w = button(b)) w->set_sensitive(sensitive);
}

void MainWindowView::set_arm_warn_visible(bool visible) {
  if (arm_warn_) arm_warn_->set_visible(visible);
}

void MainWindowView::show_arm_popover(std::string_view markup) {
  if (!arm_warn_) return;
  arm_popover_ = std::make_unique<Gtk::Popover>(*arm_warn_);
  // Managed: the popover it is added to deletes the label, so nothing here frees it.
  auto* l = Gtk::make_managed<Gtk::Label>();
  l->set_markup(std::string(markup));
  l->set_margin_start(8);
  l->set_margin_end(8);
  arm_popover_->add(*l);
  arm_popover_->show_all();
  arm_popover_->popup();
}

void MainWindowView::set_armed_spinner(bool running) {
  if (!spinner_) return;
  if (running) {
    spinner_->show();
    spinner_->start();
  } else {
    spinner_->stop();
    spinner_->hide();
  }
}

void MainWindowView::set_busy_cursor() {
  // The Gdk window is null until the widget is realized, and there is no cursor to set before
  // that.
  if (auto w = window_.get_window())
    w->set_cursor(Gdk::Cursor::create(window_.get_display(), "wait"));
}

void MainWindowView::set_normal_cursor() {
  // Without an argument the window goes back to its parent's cursor.
  if (auto w = window_.get_window()) w->set_cursor();
}

void MainWindowView::warning_box(std::string_view markup, MessageType type, int timeout_s) {
  // Stops the previous notice's timer from hiding this one. After a 10 second notice, one raised 8
  // seconds later with timeout 0 would otherwise vanish after 2 seconds.
  notice_timeout_.disconnect();
  // The true turns on markup in the text; the last false makes the box non-modal.
  notice_ = std::make_unique<Gtk::MessageDialog>(window_, std::string(markup), true,
                                                 message_type(type), Gtk::BUTTONS_CLOSE, false);
  notice_->set_title("TOVO Notice");
  notice_->signal_response().connect([this](int) { notice_->hide(); });
  notice_->show();
  // With a timeout of zero or less, or with permanent warnings, the notice stays until the user
  // closes it. The test also keeps negative values away from the unsigned cast.
  if (timeout_s > 0 && !permanent_) {
    notice_timeout_ = Glib::signal_timeout().connect_seconds(
        [this] {
          if (notice_) notice_->hide();
          // Returning false ends the timeout after one run.
          return false;
        },
        static_cast<unsigned>(timeout_s));
  }
}

uint32_t MainWindowView::inhibit(std::string_view reason) {
  return app_.inhibit(window_, Gtk::APPLICATION_INHIBIT_SUSPEND | Gtk::APPLICATION_INHIBIT_IDLE,
                      std::string(reason));
}

void MainWindowView::uninhibit(uint32_t cookie) {
  // GTK gives 0 when it could not inhibit, so there is nothing to release.
  if (cookie) app_.uninhibit(cookie);
}

// The dock comes with the window's actions; until then no panel is shown.
bool MainWindowView::item_visible(DockItem item) const {
  return dock_ && dock_->item_visible(item);
}

void MainWindowView::set_title(std::string_view title) { window_.set_title(std::string(title)); }
