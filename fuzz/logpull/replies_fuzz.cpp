// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of logpull's download loop fed whatever a flight controller may send.
// The first byte picks the options and the read size; the rest is the byte stream from
// the controller, decoded as the reader does and handed to the loop one message at a
// time until the loop stops. The requests go nowhere, the log file to a private folder.
// The file must hold exactly the bytes the loop counts as received, every request the
// loop writes must be a well-formed MSP request, and the exit status must be 0 or 1.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "command_line.hpp"
#include "download_loop.hpp"
#include "msg_queue.hpp"
#include "msp_decoder.hpp"
#include "msp_serial.hpp"
#include "ser_dev.hpp"

namespace {

// Takes the requests and checks their framing; reads nothing.
class RequestSink : public logpull::SerDev {
 public:
  ssize_t read(uint8_t*, size_t) override { return 0; }
  ssize_t write(const uint8_t* buf, size_t len) override {
    if (len < 6 || buf[0] != '$' || buf[2] != '<') std::abort();
    if (buf[1] == 'M') {
      if (len != 6u + buf[3]) std::abort();
    } else if (buf[1] == 'X') {
      if (len < 9 || len != 9u + (buf[6] | buf[7] << 8)) std::abort();
    } else {
      std::abort();
    }
    return static_cast<ssize_t>(len);
  }
  void close() override {}
  int fd() const override { return 0; }  // never polled: the reader is not started
};

struct Place {
  std::string dir;
  FILE* null = nullptr;
  Place() {
    char t[] = "/tmp/fuzz-logpull.XXXXXX";
    if (!mkdtemp(t)) std::abort();
    dir = t;
    null = std::fopen("/dev/null", "w");
    if (!null) std::abort();
  }
  ~Place() {
    std::fclose(null);
    ::rmdir(dir.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size < 1) return 0;
  static constexpr uint32_t kReadSizes[] = {4096, 1024, 8192, 64512};
  logpull::Options opt;
  opt.erase = data[0] & 1;
  opt.only_erase = data[0] & 2;
  opt.info = data[0] & 4;
  opt.test = data[0] & 8;
  opt.dir = place.dir;
  opt.file = "log.TXT";
  const uint32_t read_size = kReadSizes[(data[0] >> 4) & 3];

  logpull::MsgQueue queue;
  logpull::MSPSerial msp(std::make_unique<RequestSink>(), place.null);
  logpull::DownloadLoop loop(msp, queue, opt, read_size, place.null, place.null);
  loop.begin();
  logpull::MSPDecoder dec;
  for (size_t i = 1; i < size; ++i) {
    if (dec.feed(data[i]) != logpull::MSPDecoder::Outcome::message) continue;
    if (!loop.handle(dec.take())) break;
  }
  const int status = loop.end();
  if (status != 0 && status != 1) std::abort();
  if (!loop.file_name().empty()) {
    struct stat st;
    if (::stat(loop.file_name().c_str(), &st) != 0) std::abort();
    if (static_cast<uint64_t>(st.st_size) != loop.bytes_received()) std::abort();
    ::unlink(loop.file_name().c_str());
  }
  return 0;
}
