// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.hpp"

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Supplies tests with scratch folders, whole-file reads and writes, line splitting and child
// processes whose output is captured. run_process does the central work, and install_mime_package
// issues its tools through it. Failure shows in different ways: TempDir and install_mime_package
// throw, run_process returns a result with status -1, and the file helpers report nothing.
TempDir::TempDir() {
  std::string base = g_getenv("TOVO_TEST_TMP") ? g_getenv("TOVO_TEST_TMP") : g_get_tmp_dir();
  std::string tmpl = base + "/t.XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer.
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  const char* argv[] = {"rm", "-rf", path_.c_str(), nullptr};
  g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // Text without a final newline still yields its last line: "a\nb" and "a\nb\n" both give two
  // entries, and blank lines between are kept.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env, const std::string& cwd,
                          int timeout_s) {
  ProcessResult r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    // Changed after the fork, so the parent's own environment stays as it was.
    for (const auto& [k, v] : env) {
      if (v.empty())
        unsetenv(k.c_str());
      else
        setenv(k.c_str(), v.c_str(), 1);
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp failed. _exit leaves the parent's copied stdio buffers unflushed
    // and its exit handlers unrun.
    _exit(127);
  }
  // The parent must give up its write ends, or the reads below would never see end of file.
  close(out[1]);
  close(err[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_fds = 2;
  bool killed = false;
  // Both pipes are served together, so a child that fills one cannot block while the parent waits
  // on the other.
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream drops out while the other goes
        // on.
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // waitpid also reaps a killed child. A timeout or death by signal gives -1, a normal exit its
  // own code.
  r.status = (!killed && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return r;
}

void install_mime_package() {
  std::string mime = std::string(g_get_user_data_dir()) + "/mime";
  run_process({"mkdir", "-p", mime + "/packages"});
  run_process({"cp", source_path("data/mime/tovo-mime.xml"), mime + "/packages/"});
  auto r = run_process({"update-mime-database", mime});
  if (r.status != 0) throw std::runtime_error("update-mime-database: " + r.err);
}

std::string build_path(const std::string& relative) {
  return std::string(TOVO_BINARY_DIR) + "/" + relative;
}

std::string source_path(const std::string& relative) {
  return std::string(TOVO_SOURCE_DIR) + "/" + relative;
}

}  // namespace testsupport
