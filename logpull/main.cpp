// SPDX-License-Identifier: GPL-3.0-or-later
// logpull: downloads (and optionally erases) a flight controller's dataflash log.
#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>

#include "command_line.hpp"
#include "device.hpp"
#include "download_loop.hpp"
#include "fatal.hpp"
#include "msg_queue.hpp"
#include "msp_serial.hpp"
#include "ports.hpp"

using namespace logpull;

// Turns the command line into one download run and its exit status. The device comes from the
// options or, failing that, from a scan of sysfs. The loop then runs on this thread, while the
// reader started by init feeds it through the queue.
int main(int argc, char** argv) {
  auto cl = CommandLine::parse(argc, argv);
  // A negative status means there is work to do; zero or more ends the program here.
  if (cl.exit_status >= 0) {
    std::fputs(cl.message.c_str(), stderr);
    return cl.exit_status;
  }

  std::string name = cl.device;
  if (name.empty()) {
    std::string error;
    auto port = ports::enumerate_ports("/sys", error);
    if (!port) fatal::die(error);
    if (port->empty()) {
      std::fputs(CommandLine::usage(argv[0]).c_str(), stderr);
      return 0;
    }
    name = *port;
  }

  std::printf("Using %s\n", name.c_str());
  std::fflush(stdout);
  std::string error;
  auto dev = device::open(name, error);
  if (!dev) fatal::die(error);

  // Blocked before the reader starts so that only the signal descriptor sees them.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
  int sfd = signalfd(-1, &sigs, SFD_CLOEXEC);
  if (sfd < 0) fatal::die("signalfd failed");

  // Declared before msp, so it is destroyed after it: closing msp closes the queue and joins the
  // reader that uses it.
  MsgQueue queue;
  MSPSerial msp(std::move(dev));
  msp.init(queue);
  DownloadLoop loop(msp, queue, cl.options, cl.read_size);
  int status = loop.run(sfd);
  msp.close();
  return status;
}
