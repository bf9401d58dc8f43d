// SPDX-License-Identifier: GPL-3.0-or-later
#include "msp_serial.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "msp_decoder.hpp"
#include "msp_frame.hpp"

namespace logpull {

// Runs the serial link with two threads: the caller's thread writes requests, while the reader
// thread decodes replies and offers them to the queue. The reader sleeps in poll on the device and
// on an eventfd, so close can wake it even when the line is silent. The queue given to init is
// kept by pointer and must outlive the reader.
MSPSerial::MSPSerial(std::unique_ptr<SerDev> dev, FILE* err, std::chrono::milliseconds frame_gap)
    : dev_(std::move(dev)), err_(err), frame_gap_(frame_gap) {
  stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) throw std::runtime_error("eventfd failed");
}

MSPSerial::~MSPSerial() {
  close();
  ::close(stop_fd_);
}

void MSPSerial::init(MsgQueue& q) {
  queue_ = &q;
  reader_ = std::thread([this, &q] { msp_reader(q); });
  msp_api_version();
}

void MSPSerial::close() {
  // False once the reader was joined, so the destructor may repeat an earlier close.
  if (reader_.joinable()) {
    // The eventfd ends a wait in poll, and closing the queue ends a wait in send. The reader can
    // be in either, so both come before the join.
    uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    if (queue_) queue_->close();  // a reader waiting to hand over a message gives up
    reader_.join();
  }
  if (dev_) dev_->close();
}

void MSPSerial::send(const std::vector<uint8_t>& frame) {
  // Failures show up as read errors of the reader; a short write is completed.
  size_t done = 0;
  while (done < frame.size() && dev_->fd() >= 0) {
    ssize_t n = dev_->write(frame.data() + done, frame.size() - done);
    // Gives up on an error or when nothing was accepted, instead of spinning.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// An empty payload always fits a v1 frame, so the optional holds a value.
void MSPSerial::msp_api_version() { send(*msp::encode_mspv1(msp::kApiVersion, {})); }
void MSPSerial::msp_variant() { send(msp::encode_msp(msp::kFcVariant, {})); }
void MSPSerial::msp_version() { send(msp::encode_msp(msp::kFcVersion, {})); }
void MSPSerial::msp_blackbox_config_v2() { send(msp::encode_msp(msp::kBlackboxConfigV2, {})); }
void MSPSerial::msp_dataflash_summary() { send(msp::encode_msp(msp::kDataflashSummary, {})); }
void MSPSerial::msp_dataflash_erase() { send(msp::encode_msp(msp::kDataflashErase, {})); }

void MSPSerial::data_read(uint32_t address, uint16_t size) {
  // Address and size go out low byte first: address 4096 becomes 00 10 00 00.
  std::vector<uint8_t> p{static_cast<uint8_t>(address),       static_cast<uint8_t>(address >> 8),
                         static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24),
                         static_cast<uint8_t>(size),          static_cast<uint8_t>(size >> 8)};
  send(msp::encode_msp(msp::kDataflashRead, p));
}

void MSPSerial::msp_reader(MsgQueue& q) {
  pthread_setname_np(pthread_self(), "msp reader");
  MSPDecoder dec;
  uint8_t buf[5000];
  for (;;) {
    struct pollfd fds[2] = {{dev_->fd(), POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    // The wait is limited only inside a frame; between frames silence is normal and the reader
    // waits without end.
    int rc = ::poll(fds, 2, dec.in_frame() ? static_cast<int>(frame_gap_.count()) : -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc == 0) {
      dec.reset();  // the rest of the frame is not coming
      continue;
    }
    // Checked ahead of the device, so a steady stream of data cannot delay the stop.
    if (rc > 0 && fds[1].revents) return;  // the owner is closing
    if (rc > 0 && !(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
    // A failed poll is reported like a failed read, with errno still the one poll set.
    ssize_t n = rc < 0 ? -1 : dev_->read(buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      std::fprintf(err_, "Read error: %s\n", n == 0 ? "EOF" : std::strerror(errno));
      std::fflush(err_);
      SChan stopped;
      stopped.cmd = kReaderStopped;
      // Blocks until the loop takes the message or the queue closes, so the loop learns of the
      // stop before the thread ends.
      q.send(std::move(stopped));
      return;
    }
    // One read may hold several frames or only a piece of one; the decoder keeps its place between
    // reads.
    for (ssize_t i = 0; i < n; ++i) {
      switch (dec.feed(buf[i])) {
        case MSPDecoder::Outcome::message:
          // A refused message means the queue was closed, so the remaining bytes are of no use.
          if (!q.send(dec.take())) return;
          break;
        case MSPDecoder::Outcome::bad_checksum:
          std::fprintf(err_, "CRC error on %d\n", dec.cmd());
          std::fflush(err_);
          break;
        case MSPDecoder::Outcome::more: break;
      }
    }
  }
}

}  // namespace logpull
