// SPDX-License-Identifier: GPL-3.0-or-later
// GpsdFake: a real gpsd on a free loopback port, fed an NMEA log by gpsfake.
//
// gpsfake runs the daemon on a pty of its own and plays the log to it over and over, a
// sentence every `cycle` seconds, once a client has connected. Both run in a process
// group of their own, which stop() ends.
#pragma once

#include <sys/types.h>

#include <string>

class GpsdFake {
 public:
  explicit GpsdFake(const std::string& nmea_log, double cycle = 0.1);
  ~GpsdFake();
  GpsdFake(const GpsdFake&) = delete;
  GpsdFake& operator=(const GpsdFake&) = delete;

  // The daemon accepts connections.
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  // Ends gpsfake and its daemon and waits for gpsfake.
  void stop();

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};
