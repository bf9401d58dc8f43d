// SPDX-License-Identifier: GPL-3.0-or-later
// NodePty: the far end of a radar link, where a test plays the INAV radar node.
//
// A pty in raw mode whose device path the program opens as its radar link. The test
// writes the node's frames (made with the frame encoder) and reads back the frames the
// program answers with, parsed by the test support's frame parser. It keeps the pty's
// program side open itself, so the line stays usable before the program opens it and
// after it closes it. Main thread only; reading turns the main loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame_parser.hpp"

class NodePty {
 public:
  using Frame = frame_parser::Frame;

  NodePty();  // throws std::runtime_error when no pty can be had
  ~NodePty();
  NodePty(const NodePty&) = delete;
  NodePty& operator=(const NodePty&) = delete;

  // The path the program opens.
  const std::string& device() const { return path_; }
  void send(const std::vector<uint8_t>& bytes);
  // Turns the main loop until `n` frames have arrived in all (false at the deadline).
  bool wait_frames(size_t n, int timeout_ms = 10000);
  // Every frame received so far.
  const std::vector<Frame>& frames() const { return frames_; }

 private:
  void read_available();

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  frame_parser::Parser parser_;
  std::vector<Frame> frames_;
};
