// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/cli_term.hpp"

#include <algorithm>
#include <string>

#include "base/check.hpp"
#include "gui/dialogs/vte_library.hpp"

namespace {

// Joins a terminal widget and a serial link in both directions. Typed text enters through
// commit_trampoline(), is filtered by on_commit() and leaves by the link; received bytes reach the
// widget through on_cli_event(). configure_serial() connects the two and has to run before the
// window closes. Hiding the window runs on_closed(), which undoes that step; closed_ makes it run
// once and blocks later typing and attaching.
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlD = 4;
constexpr std::string_view kRebooting = "Rebooting";

// Pins the length in bytes, escape sequences included, so that an edited notice does not build
// until this number follows.
static_assert(CLITerm::kReentryNotice.size() == 67);

GdkRGBA colour(const char* text) {
  GdkRGBA c{};
  gdk_rgba_parse(&c, text);
  return c;
}

}  // namespace

CLITerm* CLITerm::create(Gtk::Window* parent) {
  std::string why;
  if (!vte_library::get(&why)) {
    show_unavailable(parent, why);
    return nullptr;
  }
  return new CLITerm(parent);
}

void CLITerm::show_unavailable(Gtk::Window* parent, const std::string& why) {
  auto* notice = new Gtk::MessageDialog("The CLI terminal is not available", false,
                                        Gtk::MESSAGE_ERROR, Gtk::BUTTONS_CLOSE);
  if (parent) notice->set_transient_for(*parent);
  notice->set_title("tovo CLI");
  notice->set_secondary_text(why);
  notice->signal_response().connect([notice](int) { delete notice; });
  notice->show();
}

CLITerm::CLITerm(Gtk::Window* parent) {
  set_modal(true);
  if (parent) set_transient_for(*parent);
  set_title("tovo CLI");
  set_position(Gtk::WIN_POS_CENTER);
  set_default_size(640, 400);
  // Closing by the window manager, by Ctrl-C or by destroying the window all end in hide.
  hide_connection_ = signal_hide().connect(sigc::mem_fun(*this, &CLITerm::on_closed));

  // create() made sure the library is there.
  const auto& vte = *vte_library::get();
  GtkWidget* widget = vte.terminal_new();
  terminal_.reset(
      G_TYPE_CHECK_INSTANCE_CAST(g_object_ref_sink(widget), vte.get_type(), VteTerminal));
  const GdkRGBA bg = colour("#002B36");
  const GdkRGBA fg = colour("#839496");
  vte.set_color_background(terminal_.get(), &bg);
  vte.set_color_foreground(terminal_.get(), &fg);
  commit_handler_ =
      g_signal_connect(widget, "commit", G_CALLBACK(&CLITerm::commit_trampoline), this);
  gtk_container_add(GTK_CONTAINER(gobj()), widget);
  gtk_widget_show(widget);
}

CLITerm::~CLITerm() {
  // Cut first, so that a hide during destruction cannot start on_closed() on an object already
  // going away.
  hide_connection_.disconnect();
  cli_connection_.disconnect();
  // The handler holds a bare `this`, so it must not outlive the window even if something else
  // still references the widget.
  if (terminal_ && commit_handler_) g_signal_handler_disconnect(terminal_.get(), commit_handler_);
}

void CLITerm::configure_serial(const std::shared_ptr<MWSerial>& link) {
  TOVO_RETURN_IF_FAIL(link != nullptr);
  // A second attach would save the CLI mode as the one to restore and show output twice.
  TOVO_RETURN_IF_FAIL(link_ == nullptr);
  // on_closed() has already run by then, so nothing would give this link its earlier mode back.
  TOVO_RETURN_IF_FAIL(!closed_);
  link_ = link;
  saved_mode_ = link_->get_pmode();
  link_->set_pmode(MWSerialProtoMode::CLI);
  cli_connection_ = link_->signal_cli_event().connect(sigc::mem_fun(*this, &CLITerm::on_cli_event));
  // Sent last: mode and handler are in place before the controller can answer.
  write_byte('#');
}

void CLITerm::commit_trampoline(VteTerminal*, char* text, unsigned size, void* self) {
  // on_commit() reads the first byte unchecked, so an empty text must stop here.
  if (text == nullptr || size == 0) return;
  static_cast<CLITerm*>(self)->on_commit(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), size));
}

void CLITerm::on_commit(std::span<const uint8_t> text) {
  if (closed_) return;
  // The first byte decides for the whole text: an up arrow, 27 91 65, is dropped entirely, while a
  // pasted "get" goes out as its three bytes.
  switch (text.front()) {
    case kBackspace: write_byte(kDelete); break;
    case kEscape:
      // Cursor and function keys arrive as escape sequences: the CLI has no use for them.
      break;
    case kCtrlC: hide(); break;
    default:
      if (link_) link_->write(text);
      break;
  }
}

void CLITerm::on_cli_event(std::span<const uint8_t> buffer, unsigned count) {
  const std::size_t n = std::min<std::size_t>(count, buffer.size());
  const auto* bytes = reinterpret_cast<const char*>(buffer.data());
  const auto feed = vte_library::get()->feed;
  feed(terminal_.get(), bytes, static_cast<gssize>(n));
  if (std::string_view(bytes, n).find(kRebooting) != std::string_view::npos)
    feed(terminal_.get(), kReentryNotice.data(), static_cast<gssize>(kReentryNotice.size()));
}

void CLITerm::on_closed() {
  if (closed_) return;
  closed_ = true;
  cli_connection_.disconnect();
  if (link_) {
    // Ctrl-D has to go out before the mode changes back, while the link is still in CLI mode.
    write_byte(kCtrlD);
    link_->set_pmode(saved_mode_);
  }
  on_exit_.emit();
  // Gone once the main loop is back: whoever handled on-exit may still be on our stack.
  Glib::signal_idle().connect_once([this] { delete this; });
}

void CLITerm::write_byte(uint8_t byte) {
  if (link_) link_->write(std::span<const uint8_t>(&byte, 1));
}
