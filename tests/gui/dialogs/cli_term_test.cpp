// SPDX-License-Identifier: GPL-3.0-or-later
// The CLI window on a real link over a pty: what the controller receives for what the
// user types or pastes, what the terminal shows, and how closing hands the link back.
#include "gui/dialogs/cli_term.hpp"

#include <gtest/gtest.h>
#include <vte/vte.h>

#include <memory>
#include <string>

#include "gui_link_keys.hpp"
#include "link/transport/mw_serial.hpp"
#include "log_capture.hpp"
#include "main_loop.hpp"

namespace {

using guilink::Bytes;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

using testsupport::LogCapture;

class CliTermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(fc_.slave_path().empty());
    link_ = MWSerial::create();
    std::string error;
    ASSERT_TRUE(link_->open(fc_.slave_path(), 115200, error)) << error;
  }

  void TearDown() override {
    if (is_alive()) term_->close();
    testsupport::pump_until([this] { return !is_alive(); }, 2000);
    EXPECT_FALSE(is_alive()) << "the window outlived its closing";
    link_->close();
  }

  // Opens the window on the link, which is first put in `before`, and takes the "#".
  void open_window(MWSerialProtoMode before = MWSerialProtoMode::NORMAL) {
    link_->set_pmode(before);
    term_ = CLITerm::create(&parent_);
    // A slot bound to the window is dropped when the window is deleted.
    alive_ = probe_.connect(sigc::mem_fun(*term_, &Gtk::Widget::show));
    term_->configure_serial(link_);
    term_->signal_on_exit().connect([this] {
      ++exits_;
      mode_at_exit_ = link_->get_pmode();
      sent_before_exit_ = fc_.take_now();
    });
    term_->show_all();
    ASSERT_TRUE(testsupport::pump_until([this] { return term_->get_mapped(); }));
    gtk_widget_grab_focus(GTK_WIDGET(term_->terminal()));
    ASSERT_EQ(fc_.received_until("#"), Bytes{});
  }

  bool is_alive() const { return alive_.connected(); }
  GtkWidget* term_widget() const { return GTK_WIDGET(term_->terminal()); }

  std::string screen() const {
    char* text = vte_terminal_get_text(term_->terminal(), nullptr, nullptr, nullptr);
    std::string out = text ? text : "";
    g_free(text);
    return out;
  }
  bool screen_has(std::string_view what) const { return screen().find(what) != std::string::npos; }

  guilink::FakeController fc_;
  std::shared_ptr<MWSerial> link_;
  Gtk::Window parent_;
  CLITerm* term_ = nullptr;
  sigc::signal<void()> probe_;
  sigc::connection alive_;
  int exits_ = 0;
  MWSerialProtoMode mode_at_exit_ = MWSerialProtoMode::CLI;
  Bytes sent_before_exit_;
};

constexpr std::string_view kNoticeText = "Either close this window or type # to re-enter the CLI";

TEST_F(CliTermTest, WindowIsAModalChildOfItsParent) {
  open_window();
  EXPECT_EQ(term_->get_title(), "tovo CLI");
  EXPECT_TRUE(term_->get_modal());
  EXPECT_EQ(term_->get_transient_for(), &parent_);
  int w = 0, h = 0;
  term_->get_default_size(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(term_->get_child()->gobj(), term_widget());
}

TEST_F(CliTermTest, ClosingSendsCtrlDAndRestoresTheEarlierModeBeforeOnExit) {
  for (auto before : {MWSerialProtoMode::NORMAL, MWSerialProtoMode::FRSKY}) {
    SCOPED_TRACE(static_cast<int>(before));
    open_window(before);
    EXPECT_EQ(link_->get_pmode(), MWSerialProtoMode::CLI);
    exits_ = 0;
    term_->close();  // as the window manager's close button does, on the next idle
    ASSERT_TRUE(testsupport::pump_until([this] { return exits_ > 0; }));
    EXPECT_EQ(mode_at_exit_, before);
    EXPECT_EQ(sent_before_exit_, Bytes{4});
    EXPECT_TRUE(testsupport::pump_until([this] { return !is_alive(); }));
    EXPECT_EQ(exits_, 1);
    EXPECT_EQ(link_->get_pmode(), before);
    EXPECT_EQ(fc_.received(), Bytes{});
  }
}

TEST_F(CliTermTest, TypedKeysGoOutAsTheCliExpects) {
  open_window();
  using guilink::press_key;
  press_key(term_widget(), GDK_KEY_s);
  press_key(term_widget(), GDK_KEY_e);
  press_key(term_widget(), GDK_KEY_BackSpace);  // the terminal sends 8 for it
  press_key(term_widget(), GDK_KEY_Left);       // these four send escape sequences
  press_key(term_widget(), GDK_KEY_Up);
  press_key(term_widget(), GDK_KEY_Delete);
  press_key(term_widget(), GDK_KEY_F1);
  press_key(term_widget(), GDK_KEY_Tab);
  press_key(term_widget(), GDK_KEY_Return);
  press_key(term_widget(), GDK_KEY_z);
  EXPECT_EQ(fc_.received_until("z"), bytes("se\x7f\t\r"));
}

TEST_F(CliTermTest, PastedTextIsJudgedByItsFirstByte) {
  open_window();
  const struct {
    std::string_view paste;
    std::string_view sent;
  } cases[] = {
      {"\x1b[Aget name", ""},          // escape first: dropped whole
      {"set a\x1b[A", "set a\x1b[A"},  // escape later: sent whole
      {"\bxyz", "\x7f"},               // backspace first: only DEL
      {"diff all\r", "diff all\r"},
      {"name °C\r", "name °C\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.paste)));
    vte_terminal_feed_child(term_->terminal(), c.paste.data(), static_cast<gssize>(c.paste.size()));
    vte_terminal_feed_child(term_->terminal(), "~", 1);
    EXPECT_EQ(fc_.received_until("~"), bytes(c.sent));
  }
}

TEST_F(CliTermTest, CtrlCClosesTheWindowAndSendsCtrlDNotCtrlC) {
  open_window();
  guilink::press_key(term_widget(), GDK_KEY_c, GDK_CONTROL_MASK);
  EXPECT_EQ(exits_, 1);
  EXPECT_EQ(sent_before_exit_, Bytes{4});
  EXPECT_EQ(mode_at_exit_, MWSerialProtoMode::NORMAL);
  EXPECT_TRUE(testsupport::pump_until([this] { return !is_alive(); }));
  EXPECT_EQ(fc_.received(), Bytes{});
  EXPECT_EQ(exits_, 1);
}

TEST_F(CliTermTest, ControllerOutputIsShownAndARebootIsAnnounced) {
  open_window();
  fc_.send("# status\r\nSystem Uptime: 5 seconds\r\n");
  ASSERT_TRUE(testsupport::pump_until([this] { return screen_has("System Uptime: 5 seconds"); }));
  EXPECT_FALSE(screen_has(kNoticeText));

  fc_.send("save\r\nRebooting\r\n");
  ASSERT_TRUE(testsupport::pump_until([this] { return screen_has(kNoticeText); }));
  const std::string text = screen();
  EXPECT_LT(text.find("Rebooting"), text.find(kNoticeText));
  // Output only shows: nothing of it is sent back.
  EXPECT_EQ(fc_.received(), Bytes{});
}

TEST_F(CliTermTest, RebootingSplitAcrossTwoReadsIsNotAnnounced) {
  open_window();
  fc_.send("Reboo");
  ASSERT_TRUE(testsupport::pump_until([this] { return screen_has("Reboo"); }));
  fc_.send("ting\r\n");
  ASSERT_TRUE(testsupport::pump_until([this] { return screen_has("Rebooting"); }));
  testsupport::pump_for(200);
  EXPECT_FALSE(screen_has(kNoticeText));
}

TEST_F(CliTermTest, AReadThatFillsTheLinksBufferIsShownLikeAnyOther) {
  open_window();
  // The link reads at most 2048 bytes at a time.
  std::string block = "Rebooting\r\n";
  while (block.size() < 2048 - 6)
    block += "abcdefghijklmnopqrstuvwxyz0123456789"[block.size() % 36];
  block.resize(2048 - 6);
  block += "\r\nEND\r\n";
  block.resize(2048);
  fc_.send(block);
  ASSERT_TRUE(testsupport::pump_until([this] { return screen_has("END"); }));
  EXPECT_TRUE(screen_has(kNoticeText));
}

TEST_F(CliTermTest, AMissingOrSecondLinkIsRefused) {
  guilink::FakeController other_fc;
  auto other = MWSerial::create();
  std::string error;
  ASSERT_TRUE(other->open(other_fc.slave_path(), 115200, error)) << error;

  term_ = CLITerm::create(&parent_);
  alive_ = probe_.connect(sigc::mem_fun(*term_, &Gtk::Widget::show));
  {
    LogCapture log;
    term_->configure_serial(nullptr);
    EXPECT_NE(log.text.find("configure_serial: link != nullptr"), std::string::npos) << log.text;
  }
  term_->configure_serial(link_);
  EXPECT_EQ(fc_.received_until("#"), Bytes{});
  {
    LogCapture log;
    term_->configure_serial(other);
    EXPECT_NE(log.text.find("configure_serial: link_ == nullptr"), std::string::npos) << log.text;
  }
  EXPECT_EQ(other->get_pmode(), MWSerialProtoMode::NORMAL);
  term_->show_all();
  ASSERT_TRUE(testsupport::pump_until([this] { return term_->get_mapped(); }));
  vte_terminal_feed_child(term_->terminal(), "help\r", 5);
  EXPECT_EQ(fc_.received(), bytes("help\r"));
  term_->close();
  ASSERT_TRUE(testsupport::pump_until([this] { return !is_alive(); }));
  EXPECT_EQ(fc_.received(), Bytes{4});
  EXPECT_EQ(other_fc.received(), Bytes{});
  EXPECT_EQ(link_->get_pmode(), MWSerialProtoMode::NORMAL);
  other->close();
}

}  // namespace
