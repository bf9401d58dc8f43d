// SPDX-License-Identifier: GPL-3.0-or-later
// Only the kernel's terminal structures here: <asm/termbits.h> clashes with <termios.h>.
#include "link/transport/serial_custom_rate.hpp"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace serial::detail {

int set_custom_rate(int fd, int rate) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) < 0) return -1;
  // Clearing CIBAUD as well makes the input speed follow the output one, so a stale
  // input code left by another program can't win over c_ispeed.
  tio.c_cflag &= ~(CBAUD | CIBAUD);
  tio.c_cflag |= BOTHER;
  tio.c_ispeed = static_cast<speed_t>(rate);
  tio.c_ospeed = static_cast<speed_t>(rate);
  return ioctl(fd, TCSETS2, &tio) < 0 ? -1 : 0;
}

}  // namespace serial::detail
