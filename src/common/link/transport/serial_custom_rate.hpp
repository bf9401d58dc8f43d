// SPDX-License-Identifier: GPL-3.0-or-later
// The custom-rate half of serial::set_fd_speed. It needs the kernel's termios2, whose
// header can't share a translation unit with <termios.h>, so it lives apart.
#pragma once

namespace serial::detail {

// Sets input and output speed to exactly `rate` (BOTHER). 0 or -1 with errno set.
int set_custom_rate(int fd, int rate);

}  // namespace serial::detail
