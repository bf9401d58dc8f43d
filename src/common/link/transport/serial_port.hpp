// SPDX-License-Identifier: GPL-3.0-or-later
// serial: plain functions over the terminal, RFCOMM socket and pipe interfaces.
//
// What the links build on: open a serial port raw at a standard or custom rate, set its
// speed, flush, restore and close it, connect a Bluetooth RFCOMM stream, make pipes, and
// turn an errno into text. They keep no state and log nothing: failures come back as -1
// with errno (or the out value) set, for the caller to report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace serial {

// Opens `device` read-write without making it the controlling terminal, raw, with
// VMIN = VTIME = 0 (reads return at once), at `rate`. -1 with errno set when the device
// can't be opened, isn't a terminal or refuses the rate; nothing is left open then.
int open_serial(const std::string& device, int rate);

// Sets both speeds. The standard rates (50 ... 1500000) use the terminal constants, any
// other positive rate is set exactly through the extended settings. 0 or -1 (errno set;
// EINVAL for a rate below 1).
int set_fd_speed(int fd, int rate);

// Sets VTIME and VMIN at once. 0 or -1.
int set_timeout(int fd, int vtime, int vmin);

// Discards the input and output queues; fails harmlessly on sockets and pipes.
void flush_serial(int fd);

// Discards both queues, leaves the line hung up (speed 0, CS8, CREAD, BRKINT, IGNPAR,
// ISIG, VMIN 1) and closes the descriptor.
void close_serial(int fd);

// The address bytes of "01:23:45:67:89:AB" in memory order (AB 89 67 45 23 01): six
// hexadecimal numbers separated by ':', stored last first. Numbers that are missing,
// because the text ends or a separator is not ':', count as 0.
std::array<std::uint8_t, 6> parse_bt_address(std::string_view address);

// Connects an RFCOMM stream to channel 1 of `address` (blocking, SIGINT held back
// meanwhile). The descriptor, or -1; `err` receives errno in either case (0 on success).
int connect_bt_device(std::string_view address, int& err);

// The system's text for an error number ("" only when it has none).
std::string get_error_text(int errnum);

// pipe(2) and close(2) of one end, with their results.
int cf_pipe(int (&fds)[2]);
int cf_pipe_close(int fd);

// The serial device offered when none is chosen.
constexpr const char* default_name() { return "/dev/ttyUSB0"; }
// Whether the program runs on Cygwin, whose network links resolve and bind IPv4 only.
// This build is for Linux.
constexpr bool is_cygwin() { return false; }
// A path in the platform's native form: unchanged on Linux.
inline std::string get_native_path(std::string_view path) { return std::string(path); }

}  // namespace serial
