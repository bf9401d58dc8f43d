// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the frame decoder. The first byte picks the link's settings, the
// second the chunk size; the rest is the stream. Every byte of every buffer handed out
// is read (the address sanitizer stops at a read past a buffer), FlySky frames go on
// through the FlySky decoder, and a second decoder fed byte by byte must report exactly
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link/protocol/flysky_decoder.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mw_decoder.hpp"

namespace {

class HashingSink : public FrameSink {
 public:
  uint64_t hash = 1469598103934665603ull;
  uint64_t count = 0;
  FlyskyDecoder flysky;

  void serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                    bool error) override {
    if (len > buffer.size()) std::abort();
    mix(static_cast<uint32_t>(cmd));
    mix(len);
    mix(dir);
    mix(error);
    for (unsigned i = 0; i < len; i++) mix(buffer[i]);
    uint8_t all = 0;
    for (uint8_t b : buffer) all |= b;  // touches the whole buffer
    (void)all;
    // MAVLink payloads read as zeros past their length.
    if ((static_cast<uint32_t>(cmd) & 0xF0000) == 0x20000)
      for (size_t i = len; i < buffer.size() && i < 256; i++)
        if (buffer[i] != 0) std::abort();
    count++;
  }
  void sport_event(unsigned id, uint32_t value) override {
    mix(0x5000000 | id);
    mix(value);
    count++;
  }
  void flysky_event(std::span<const uint8_t> frame) override {
    if (frame.size() != FlyskyDecoder::kFrameSize) std::abort();
    for (uint8_t b : frame) mix(b);
    if (flysky.decode(frame)) flysky.reset();
    count++;
  }
  void crsf_event(std::span<const uint8_t> frame) override {
    if (frame.size() < 4 || frame.size() > 128 || (frame[0] != 0xEA && frame[0] != 0xC8) ||
        frame.size() != static_cast<size_t>(frame[1]) + 2)
      std::abort();
    for (uint8_t b : frame) mix(b);
    count++;
  }
  void good_message() override {
    mix(0x6000000);
    count++;
  }
  void comms_error(std::string_view label) override {
    for (char c : label) mix(static_cast<uint8_t>(c));
    count++;
  }

 private:
  void mix(uint32_t v) { hash = (hash ^ v) * 1099511628211ull; }
};

void configure(MWDecoder& d, uint8_t cfg) {
  auto& s = d.settings();
  s.relaxed = cfg & 0x01;
  s.auto_mpm = cfg & 0x02;
  if (cfg & 0x04) {
    s.rx_dir = '<';
    s.tx_dir = '>';
  }
  static constexpr MWSerialPMask masks[] = {MWSerialPMask::AUTO,
                                            MWSerialPMask::INAV,
                                            MWSerialPMask::SPORT,
                                            MWSerialPMask::CRSF,
                                            MWSerialPMask::MPM,
                                            MWSerialPMask::INAV | MWSerialPMask::SPORT,
                                            MWSerialPMask::INAV | MWSerialPMask::CRSF,
                                            MWSerialPMask::SPORT | MWSerialPMask::MPM};
  s.pmask = masks[(cfg >> 3) & 7];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t cfg = data[0];
  const size_t chunk = 1 + data[1];
  std::span<const uint8_t> stream(data + 2, size - 2);

  HashingSink a, b;
  MWDecoder da(a), db(b);
  configure(da, cfg);
  configure(db, cfg);
  for (size_t at = 0; at < stream.size(); at += chunk)
    da.feed(stream.subspan(at, std::min(chunk, stream.size() - at)));
  for (uint8_t byte : stream) db.feed(byte);

  if (a.hash != b.hash || a.count != b.count || da.state() != db.state()) std::abort();
  return 0;
}
