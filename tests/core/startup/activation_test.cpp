// SPDX-License-Identifier: GPL-3.0-or-later
// The first activation's report values and the hypervisor probe, with stub programs on a
// PATH of the test's own (one of them never ends).
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "core/startup/activation.hpp"
#include "core/startup/bounded_probe.hpp"
#include "test_support.hpp"

namespace {

using testsupport::TempDir;

TEST(Activation, ReportTexts) {
  EXPECT_EQ(activation::version_text("1.2.3", "abc123"), "tovo 1.2.3 abc123");
  EXPECT_EQ(activation::gl_text(std::string("Mesa"), std::string("llvmpipe")),
            "GL: Mesa / llvmpipe");
  EXPECT_EQ(activation::gl_text(std::nullopt, std::nullopt), "GL: Unknown / Unsupported");
}

TEST(Activation, DisplayName) {
  struct Case {
    bool wayland_env, x11;
    const char* name;
    bool wayland;
  } cases[] = {
      {false, true, "Xlib", false},
      {false, false, "Xlib", false},
      // GDK_BACKEND=x11 under a Wayland session.
      {true, true, "XWayland", false},
      {true, false, "Wayland", true},
  };
  for (const auto& c : cases) {
    auto d = activation::display(c.wayland_env, c.x11);
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.wayland, c.wayland);
  }
}

TEST(Activation, DesktopIsTheFirstSetVariable) {
  std::map<std::string, std::string> env;
  auto get = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(activation::desktop(get), "Unknown DE");
  env["XDG_CURRENT_DESKTOP"] = "XFCE";
  EXPECT_EQ(activation::desktop(get), "XFCE");
  env["DESKTOP_SESSION"] = "xfce-session";
  EXPECT_EQ(activation::desktop(get), "xfce-session");
  env["XDG_SESSION_DESKTOP"] = "";  // set, though empty
  EXPECT_EQ(activation::desktop(get), "");
}

TEST(Activation, HypervisorAnswers) {
  using activation::hypervisor_from_probe;
  EXPECT_EQ(activation::hypervisor_command("Linux"),
            (std::vector<std::string>{"systemd-detect-virt"}));
  EXPECT_EQ(activation::hypervisor_command("FreeBSD"),
            (std::vector<std::string>{"sysctl", "kern.vm_guest"}));
  EXPECT_FALSE(activation::hypervisor_command("CYGWIN_NT-10.0"));

  EXPECT_EQ(hypervisor_from_probe("Linux", "kvm\n"), "kvm");
  EXPECT_EQ(hypervisor_from_probe("Linux", "none\n"), "none");
  EXPECT_FALSE(hypervisor_from_probe("Linux", " \n"));
  EXPECT_EQ(hypervisor_from_probe("FreeBSD", "kern.vm_guest: xen\n"), "xen");
  EXPECT_EQ(hypervisor_from_probe("FreeBSD", "kern.vm_guest: none\n"), "none");
  // Stripped, an empty value loses the prefix's blank too: on to the kernel messages.
  EXPECT_FALSE(hypervisor_from_probe("FreeBSD", "kern.vm_guest: \n"));
  EXPECT_FALSE(hypervisor_from_probe("FreeBSD", "unknown oid\n"));

  EXPECT_EQ(activation::hypervisor_from_dmesg("[0.0] Linux version\n"
                                              "[0.0] Hypervisor detected: KVM  \n"
                                              "[0.1] Hypervisor detected: Xen\n"),
            "Hypervisor detected: KVM");
  EXPECT_FALSE(activation::hypervisor_from_dmesg("[0.0] nothing here\n"));
}

// A PATH holding only the stubs given (and the shell they are written in).
class StubPath {
 public:
  StubPath() : old_(g_getenv("PATH") ? g_getenv("PATH") : "") {
    g_setenv("PATH", (dir_.path() + ":/bin:/usr/bin").c_str(), TRUE);
  }
  ~StubPath() { g_setenv("PATH", old_.c_str(), TRUE); }
  void add(const std::string& name, const std::string& body) {
    const std::string path = dir_.file(name);
    testsupport::write_file(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }
  // Hides a real program of /bin or /usr/bin behind one that cannot be run.
  void hide(const std::string& name) { testsupport::write_file(dir_.file(name), ""); }

 private:
  TempDir dir_;
  std::string old_;
};

TEST(Activation, HypervisorProbeWithStubs) {
  StubPath path;
  path.add("dmesg", "echo '[0.0] boot'; echo '[0.1] Hypervisor detected: Stub'");
  // systemd-detect-virt on bare metal prints none and fails: its exit code is not read.
  path.add("systemd-detect-virt", "echo none; exit 1");
  EXPECT_EQ(activation::find_hypervisor("Linux"), "none");
  path.add("systemd-detect-virt", "echo qemu");
  EXPECT_EQ(activation::find_hypervisor("Linux"), "qemu");
  // Empty output, or a probe that is missing, falls back to the kernel messages.
  path.add("systemd-detect-virt", "exit 0");
  EXPECT_EQ(activation::find_hypervisor("Linux"), "Hypervisor detected: Stub");
  path.hide("systemd-detect-virt");
  EXPECT_EQ(activation::find_hypervisor("Linux"), "Hypervisor detected: Stub");
  // A probe ended by a signal does not answer.
  path.add("systemd-detect-virt", "echo kvm; kill -TERM $$");
  EXPECT_EQ(activation::find_hypervisor("Linux"), "Hypervisor detected: Stub");
  // Other kernels go straight to the kernel messages; without a match the answer is none.
  path.add("dmesg", "echo '[0.0] boot'");
  EXPECT_EQ(activation::find_hypervisor("SunOS"), "none");
  path.hide("dmesg");
  EXPECT_EQ(activation::find_hypervisor("SunOS"), "none");
}

TEST(Activation, TheHypervisorProbeRunsBesideTheCaller) {
  StubPath path;
  TempDir d;
  const std::string go = d.file("go");
  // The probe answers only once the caller has gone on: a start that waited for it would
  // hold it past its time bound, and the answer would come from the kernel messages.
  path.add("systemd-detect-virt", "while [ ! -e " + go + " ]; do sleep 0.01; done; echo kvm");
  path.add("dmesg", "echo '[0.1] Hypervisor detected: Stub'");
  auto answer = activation::start_hypervisor_probe("Linux");
  testsupport::write_file(go, "");
  EXPECT_EQ(answer.get(), "kvm");
}

TEST(Activation, AProbeThatNeverEndsIsKilled) {
  StubPath path;
  path.add("systemd-detect-virt", "echo kvm; exec sleep 1000");
  path.add("dmesg", "echo '[0.1] Hypervisor detected: Stub'");
  // The full bound: the probe is killed and counts as not answering.
  EXPECT_EQ(activation::find_hypervisor("Linux"), "Hypervisor detected: Stub");

  // A program that ends but leaves a child holding its output is ended with its group.
  path.add("hold", "sleep 1000 & echo partial");
  std::string why;
  auto r = probe::run({"hold"}, false, 300, &why);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.exited);
  EXPECT_NE(why.find("did not answer in time"), std::string::npos) << why;

  auto missing = probe::run({"no-such-program-here"}, false, 300, &why);
  EXPECT_FALSE(missing.started);
}

TEST(Activation, AProbeStartsWithNothingOfTheCallers) {
  StubPath path;
  // A descriptor the caller left inheritable, and a signal it blocks, reach no probe.
  const int kept = fcntl(STDERR_FILENO, F_DUPFD, 50);
  ASSERT_GE(kept, 50);
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old);
  path.add("look", "[ -e /proc/self/fd/" + std::to_string(kept) +
                       " ] && echo leaked; grep SigBlk /proc/self/status; "
                       "read line && echo read; cut -d' ' -f5 /proc/$$/stat; echo $$");
  auto r = probe::run({"look"});
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(kept);
  ASSERT_TRUE(r.exited);
  auto lines = testsupport::split_lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "SigBlk:\t0000000000000000");
  // It leads a process group of its own.
  EXPECT_EQ(lines[1], lines[2]);
}

TEST(Activation, HelpTextOfAProgram) {
  StubPath path;
  path.add("decoder", "echo 'usage: decoder'; echo '  --datetime' >&2");
  std::string why;
  auto help = probe::app_status("decoder", &why);
  ASSERT_TRUE(help) << why;
  EXPECT_EQ(*help, "usage: decoder\n  --datetime\n");
  EXPECT_FALSE(probe::app_status("not-there", &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
