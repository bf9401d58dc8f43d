// SPDX-License-Identifier: GPL-3.0-or-later
// The quit sequence over the core with the recording neighbours, and the exit handler.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/exit_handler.hpp"
#include "core/app/quit_sequence.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "test_support.hpp"

namespace {

using testsupport::CoreHarness;
using testsupport::TempDir;

struct QuitFixture : ::testing::Test {
  CoreHarness h;
  TovoServer server;
  TempDir dir;

  QuitFixture() {
    h.core.set_server(&server);
    server.signal_quit().connect([this] { h.calls().add("TovoServer.quit"); });
  }

  // The exit command is the user's, so the program never writes it: set it in the store's
  // settings object and wait for the store to read it back.
  void set_atexit(const std::string& line) {
    h.settings->get_settings()->set_string("atexit", line);
    ASSERT_TRUE(h.run_until([&] { return h.settings->get_atexit() == line; }));
  }

  QuitSequence::Hooks hooks() {
    QuitSequence::Hooks k;
    k.tote_floating = [this] {
      h.calls().add("hook.tote_floating");
      return true;
    };
    k.remove_window = [this] {
      h.calls().add("hook.remove_window mark=" +
                    std::string(std::filesystem::exists(dir.file("mark")) ? "yes" : "no"));
    };
    return k;
  }
};

TEST_F(QuitFixture, TheActionSavesTheLayoutAndRunsInOrder) {
  ASSERT_TRUE(h.core.link().get_available());
  set_atexit("sh -c 'touch " + dir.file("mark") + "'");
  QuitSequence quit(h.core, hooks());
  h.calls().clear();
  quit.request(true);
  EXPECT_TRUE(h.state().link.quitting);
  EXPECT_FALSE(h.core.link().get_available());
  EXPECT_TRUE(h.settings->get_tote_floating());
  const std::vector<std::string> expected = {
      "hook.tote_floating",
      "LayMan.save_config()",
      "ListBox.quit()",
      "TovoServer.quit",
      // The exit command has ended before the window goes.
      "hook.remove_window mark=yes",
  };
  EXPECT_EQ(h.calls().entries(), expected) << h.calls().text();
}

TEST_F(QuitFixture, ClosingTheWindowKeepsTheLayout) {
  QuitSequence quit(h.core, hooks());
  h.calls().clear();
  quit.request(false);
  EXPECT_EQ(h.calls().count("LayMan.save_config"), 0u) << h.calls().text();
  EXPECT_EQ(h.calls().count("hook.tote_floating"), 0u);
  EXPECT_EQ(h.calls().count("TovoServer.quit"), 1u);
  EXPECT_EQ(h.calls().last(), "hook.remove_window mark=no");
}

TEST_F(QuitFixture, ASecondQuitIsIgnored) {
  std::function<void(bool)> pending;
  auto k = hooks();
  k.check_mission_clean = [&](std::function<void(bool)> answer) {
    h.calls().add("hook.check_mission_clean");
    pending = std::move(answer);
  };
  QuitSequence quit(h.core, k);
  h.calls().clear();
  quit.request(true);
  EXPECT_TRUE(quit.asking());
  EXPECT_FALSE(h.state().link.quitting);
  // While the question is open: ignored.
  quit.request(false);
  EXPECT_EQ(h.calls().count("hook.check_mission_clean"), 1u);
  // Cancelled: nothing happens, and a later quit asks again.
  pending(false);
  EXPECT_FALSE(quit.asking());
  EXPECT_FALSE(h.state().link.quitting);
  EXPECT_EQ(h.calls().count("hook.remove_window"), 0u);
  quit.request(false);
  EXPECT_EQ(h.calls().count("hook.check_mission_clean"), 2u);
  pending(true);
  EXPECT_EQ(h.calls().count("hook.remove_window"), 1u);
  EXPECT_EQ(h.calls().count("LayMan.save_config"), 0u);
  // Once the sequence ran, a quit does nothing more.
  quit.request(true);
  EXPECT_EQ(h.calls().count("hook.check_mission_clean"), 2u);
  EXPECT_EQ(h.calls().count("TovoServer.quit"), 1u);
}

TEST_F(QuitFixture, AnExitCommandThatCannotRunIsIgnored) {
  set_atexit("/no/such/program --now");
  QuitSequence quit(h.core, hooks());
  quit.request(false);
  EXPECT_EQ(h.calls().last(), "hook.remove_window mark=no");
  // Without a service (the bus was never acquired) no signal is sent.
  h.core.set_server(nullptr);
}

TEST(ExitHandler, EndsTheProxiesAndTheLogOnceAndAgain) {
  // Nothing kept: as after an early exit that built nothing.
  exit_handler::run();

  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  auto pids = std::make_shared<std::vector<pid_t>>(std::vector<pid_t>{child});
  exit_handler::keep_proxy_pids(pids);
  TempDir dir;
  auto logger = std::make_unique<Logger>();
  logger->start(dir.path());
  ASSERT_TRUE(logger->get_is_logging());
  exit_handler::keep_logger(logger.get());

  exit_handler::run();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(pids->empty());
  EXPECT_FALSE(logger->get_is_logging());

  // Run again, and after the logger is gone (its owner clears it first).
  exit_handler::keep_logger(nullptr);
  logger.reset();
  exit_handler::run();
  exit_handler::keep_proxy_pids(nullptr);
}

}  // namespace
