// SPDX-License-Identifier: GPL-3.0-or-later
// MSPSerial: logpull's MSP endpoint. It owns the device, sends the requests the tool
// needs and runs the reader task that decodes replies onto a MsgQueue.
//
// A frame that stops arriving half way is dropped after `frame_gap` of silence, so the
// reply to a request asked again starts on a clean slate.
//
// The reader never closes the device: when a read fails it reports, sends the
// reader-stopped message and ends; the owner closes the device after the reader has
// been joined, so no request can go to a descriptor number that was handed out again.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "msg_queue.hpp"
#include "ser_dev.hpp"

namespace logpull {

class MSPSerial {
 public:
  // Half the download loop's default wait for a reply, and far above the gaps of a USB
  // or Bluetooth link in the middle of a frame.
  static constexpr std::chrono::milliseconds kFrameGap{1000};

  // `err` receives the reader's complaints.
  explicit MSPSerial(std::unique_ptr<SerDev> dev, FILE* err = stderr,
                     std::chrono::milliseconds frame_gap = kFrameGap);
  ~MSPSerial();
  MSPSerial(const MSPSerial&) = delete;
  MSPSerial& operator=(const MSPSerial&) = delete;

  // Starts the reader on `q` and sends the API version request.
  void init(MsgQueue& q);
  // Stops and joins the reader, then closes the device.
  void close();

  void msp_api_version();
  void msp_variant();
  void msp_version();
  void msp_blackbox_config_v2();
  void msp_dataflash_summary();
  void data_read(uint32_t address, uint16_t size);
  void msp_dataflash_erase();

  // Writes one whole frame.
  void send(const std::vector<uint8_t>& frame);

 private:
  void msp_reader(MsgQueue& q);

  std::unique_ptr<SerDev> dev_;
  FILE* err_;
  std::chrono::milliseconds frame_gap_;
  int stop_fd_ = -1;
  MsgQueue* queue_ = nullptr;
  std::thread reader_;
};

}  // namespace logpull
