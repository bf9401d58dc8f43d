// SPDX-License-Identifier: GPL-3.0-or-later
// The handler blocker on a real entry that the program writes to: quiet while it lives,
// nested blockers, connections blocked before, and connections with no handler.
#include "gui/widgets/handler_blocker.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

namespace {

class HandlerBlockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    changed = entry.signal_changed().connect([this] { ++edits; });
  }
  // What the program writes, as telemetry would; the count of handler calls it caused.
  int write(const char* text) {
    const int before = edits;
    entry.set_text(text);
    return edits - before;
  }

  Gtk::Entry entry;
  sigc::connection changed;
  int edits = 0;
};

TEST_F(HandlerBlockerTest, QuietWhileItLivesAndNestsWithAnother) {
  ASSERT_EQ(write("1"), 1);
  {
    HandlerBlocker outer{changed};
    EXPECT_EQ(write("2"), 0);
    {
      HandlerBlocker inner{changed};
      EXPECT_EQ(write("3"), 0);
    }
    EXPECT_EQ(write("4"), 0);  // the outer one still holds
  }
  EXPECT_EQ(write("5"), 1);
  EXPECT_EQ(entry.get_text(), "5");
}

TEST_F(HandlerBlockerTest, AConnectionBlockedBeforeStaysBlocked) {
  changed.block();
  { HandlerBlocker quiet{changed, changed}; }
  EXPECT_EQ(write("1"), 0);
  changed.unblock();
  { HandlerBlocker quiet{changed, changed}; }  // named twice: ends as it began
  EXPECT_EQ(write("2"), 1);
}

TEST_F(HandlerBlockerTest, EmptyAndDisconnectedConnectionsAreLeftAlone) {
  sigc::connection none;
  sigc::connection gone = entry.signal_changed().connect([] {});
  gone.disconnect();
  {
    HandlerBlocker quiet{none, gone, changed};
    EXPECT_EQ(write("1"), 0);
  }
  EXPECT_FALSE(none.connected());
  EXPECT_FALSE(gone.connected());
  EXPECT_EQ(write("2"), 1);
}

}  // namespace
