// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus_test_bus.hpp"

#include "test_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace dbustest {

bool spin_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void spin_for(int ms) {
  spin_until([] { return false; }, ms);
}

namespace {

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void drain(int& fd, std::string& into) {
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(fd);
      fd = -1;
    }
    return;
  }
}

}  // namespace

Client::Client(const std::vector<std::string>& argv) {
  auto args = c_argv(argv);
  GError* err = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr,
                                static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                         G_SPAWN_SEARCH_PATH),
                                nullptr, nullptr, &pid_, nullptr, &out_fd_, &err_fd_, &err)) {
    err_ = std::string("cannot start ") + argv[0] + ": " + err->message;
    g_error_free(err);
    pid_ = 0;
    return;
  }
  fcntl(out_fd_, F_SETFL, fcntl(out_fd_, F_GETFL) | O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, fcntl(err_fd_, F_GETFL) | O_NONBLOCK);
}

Client::~Client() {
  kill();
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

bool Client::poll() {
  drain(out_fd_, out_);
  drain(err_fd_, err_);
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      g_spawn_close_pid(pid_);
      pid_ = 0;
      exited_ = true;
    }
  }
  return exited_ && out_fd_ < 0 && err_fd_ < 0;
}

bool Client::wait(int timeout_ms) {
  if (pid_ <= 0 && !exited_) return false;
  if (spin_until([this] { return poll(); }, timeout_ms)) return true;
  kill();
  return false;
}

void Client::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  g_spawn_close_pid(pid_);
  pid_ = 0;
  exited_ = true;
  status_ = -1;
  drain(out_fd_, out_);
  drain(err_fd_, err_);
}

PrivateBus::PrivateBus() {
  static int serial = 0;
  const char* base = g_getenv("TOVO_TEST_TMP") ? g_getenv("TOVO_TEST_TMP") : g_get_tmp_dir();
  dir_ = std::string(base) + "/bus." + std::to_string(getpid()) + "." + std::to_string(++serial);
  g_mkdir_with_parents(dir_.c_str(), 0700);
  // An abstract socket: any user of the machine may reach it, whatever the folder rights.
  const std::string listen = "unix:abstract=tovo-test-" + std::to_string(getpid()) + "-" +
                             std::to_string(serial) + "-" +
                             std::to_string(g_random_int());
  const std::string conf = dir_ + "/session.conf";
  testsupport::write_file(
      conf,
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n"
      "  <type>session</type>\n"
      "  <listen>" + listen + "</listen>\n"
      "  <auth>EXTERNAL</auth>\n"
      "  <policy context=\"default\">\n"
      "    <allow user=\"*\"/>\n"
      "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
      "    <allow eavesdrop=\"true\"/>\n"
      "    <allow own=\"*\"/>\n"
      "  </policy>\n"
      "</busconfig>\n");
  const std::vector<std::string> argv = {TOVO_DBUS_DAEMON_PROGRAM, "--config-file=" + conf,
                                         "--nofork", "--nopidfile", "--print-address=1"};
  auto args = c_argv(argv);
  int out_fd = -1;
  GError* err = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr,
                                static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                         G_SPAWN_SEARCH_PATH),
                                nullptr, nullptr, &pid_, nullptr, &out_fd, nullptr, &err)) {
    g_printerr("cannot start dbus-daemon: %s\n", err->message);
    g_error_free(err);
    pid_ = 0;
    return;
  }
  // The daemon prints its address once it listens.
  std::string line;
  struct pollfd pfd = {out_fd, POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    if (::poll(&pfd, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(out_fd, buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out_fd);
  if (line.find('\n') == std::string::npos) return;
  address_ = line.substr(0, line.find('\n'));
  connection_ = connect();
}

PrivateBus::~PrivateBus() {
  // GDBus frees what objects registered on the bus left behind from idle calls.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  if (connection_) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    g_spawn_close_pid(pid_);
  }
  const char* argv[] = {"rm", "-rf", dir_.c_str(), nullptr};
  g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr);
}

GDBusConnection* PrivateBus::connect() const {
  if (address_.empty()) return nullptr;
  GError* err = nullptr;
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &err);
  if (!c) {
    g_printerr("cannot connect to %s: %s\n", address_.c_str(), err->message);
    g_error_free(err);
    return nullptr;
  }
  // A test bus that goes away must not end the test program.
  g_dbus_connection_set_exit_on_close(c, FALSE);
  return c;
}

std::vector<std::string> gdbus(const PrivateBus& bus, const std::string& command,
                               const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {TOVO_GDBUS, command, "--address", bus.address(),
                                   "--dest", "org.tovokit.tovo", "--object-path",
                                   "/org/tovokit/tovo"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

std::vector<std::string> gdbus_call(const PrivateBus& bus, const std::string& method,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> extra = {"--method", method.find('.') == std::string::npos
                                                    ? "org.tovokit.tovo." + method
                                                    : method};
  extra.insert(extra.end(), args.begin(), args.end());
  return gdbus(bus, "call", extra);
}

std::string variant_text(const std::string& s) {
  GVariant* v = g_variant_ref_sink(g_variant_new_string(s.c_str()));
  gchar* text = g_variant_print(v, FALSE);
  std::string out(text);
  g_free(text);
  g_variant_unref(v);
  return out;
}

}  // namespace dbustest
