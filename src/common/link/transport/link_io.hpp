// SPDX-License-Identifier: GPL-3.0-or-later
// link_io: writes that finish what they start.
//
// Link descriptors are non-blocking, so a write may take only part of a frame when the
// far end is slow. These loops wait for room and carry on until every byte is out, giving
// up only when no byte could be written for `timeout_ms`. A peer that went away yields an
// error, never SIGPIPE.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace link_io {

// Plain write(2) for ttys, pipes and other descriptors; send(2) when `socket`.
// The number of bytes written.
std::size_t write_all(int fd, std::span<const uint8_t> bytes, bool socket, int timeout_ms);

// One datagram to `to`; all of it or nothing (0).
std::size_t send_datagram(int fd, std::span<const uint8_t> bytes, const sockaddr* to,
                          socklen_t tolen, int timeout_ms);

bool set_nonblocking(int fd);
bool is_socket(int fd);

}  // namespace link_io
