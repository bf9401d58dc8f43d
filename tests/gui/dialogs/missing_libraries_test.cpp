// SPDX-License-Identifier: GPL-3.0-or-later
// The CLI window and the broker source when their libraries cannot be used: the test runs
// with a folder first on the loader's path whose libvte-2.91.so.0 and libmosquitto.so.1
// are a stand-in that loads but has none of their functions.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>

#include "gui/dialogs/cli_term.hpp"
#include "gui_link_keys.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

namespace {

using testsupport::LogTail;

Gtk::MessageDialog* shown_message() {
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    auto* dialog = dynamic_cast<Gtk::MessageDialog*>(w);
    if (dialog && dialog->get_mapped()) return dialog;
  }
  return nullptr;
}

TEST(WithoutTheirLibraries, TheCliWindowSaysWhyInsteadOfOpening) {
  Gtk::Window parent;
  parent.show();
  LogTail log;
  EXPECT_EQ(CLITerm::create(&parent), nullptr);
  ASSERT_TRUE(testsupport::pump_until([] { return shown_message() != nullptr; }));
  Gtk::MessageDialog* message = shown_message();
  EXPECT_EQ(message->property_text().get_value(), "The CLI terminal is not available");
  const std::string why = message->property_secondary_text().get_value();
  EXPECT_EQ(why.rfind("libvte-2.91.so.0 lacks the function vte_terminal_get_type: ", 0), 0u) << why;
  EXPECT_EQ(message->get_transient_for(), &parent);
  EXPECT_EQ(log.messages(), why + "\n");

  guilink::press_key(GTK_WIDGET(message->gobj()), GDK_KEY_Escape);
  EXPECT_TRUE(testsupport::pump_until([] { return shown_message() == nullptr; }));
  // A second try says so again, without a second log line.
  EXPECT_EQ(CLITerm::create(&parent), nullptr);
  ASSERT_TRUE(testsupport::pump_until([] { return shown_message() != nullptr; }));
  EXPECT_EQ(shown_message()->property_secondary_text().get_value(), why);
  guilink::press_key(GTK_WIDGET(shown_message()->gobj()), GDK_KEY_Escape);
  EXPECT_TRUE(testsupport::pump_until([] { return shown_message() == nullptr; }));
  EXPECT_EQ(log.messages(), why + "\n");
}

TEST(WithoutTheirLibraries, ABrokerConnectionFailsWithTheLoadersReason) {
  LogTail log;
  auto mqtt = TovoMQTT::create();
  std::string error;
  EXPECT_FALSE(mqtt->setup("mqtt://127.0.0.1:1/tovo", &error));
  EXPECT_FALSE(mqtt->active());
  EXPECT_EQ(error.rfind("libmosquitto.so.1 lacks the function mosquitto_lib_init: ", 0), 0u)
      << error;
  std::string again;
  EXPECT_FALSE(mqtt->setup("mqtt://127.0.0.1:1/tovo", &again));
  EXPECT_EQ(again, error);
  const std::string attempt = "Unable to connect.\nMQTT mqtt://127.0.0.1:1/tovo: " + error + "\n";
  EXPECT_EQ(log.messages(), error + "\n" + attempt + attempt);
  EXPECT_FALSE(mqtt->mdisconnect());
}

}  // namespace
