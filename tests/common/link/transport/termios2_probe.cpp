// SPDX-License-Identifier: GPL-3.0-or-later
#include "termios2_probe.hpp"

#include <asm/termbits.h>
#include <sys/ioctl.h>

std::optional<LineSpeeds> read_line_speeds(int fd) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) < 0) return std::nullopt;
  return LineSpeeds{tio.c_ispeed, tio.c_ospeed, (tio.c_cflag & CBAUD) == BOTHER};
}
