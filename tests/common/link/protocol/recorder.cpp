// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>

#include "test_support.hpp"

namespace dectest {

// GoogleTest prints events through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Event& e) {
  // The names are indexed by the enum value, so their order has to follow Event::Kind, and a new
  // kind needs its name at the same place.
  static const char* kinds[] = {"serial", "sport", "flysky", "crsf", "error"};
  os << kinds[static_cast<int>(e.kind)] << " cmd=0x" << std::hex << e.cmd << " value=0x" << e.value
     << std::dec << " len=" << e.len << " dir=" << int(e.dir) << " err=" << e.error
     << " label=" << e.label << " data=";
  // The width applies to one output only and so is set again for each byte. The cast to int prints
  // a number instead of a character.
  for (uint8_t b : e.data) os << std::hex << std::setw(2) << std::setfill('0') << int(b);
  return os << std::dec;
}

void Recorder::serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                            bool error) {
  Event e;
  e.kind = Event::Kind::SERIAL;
  e.cmd = static_cast<uint32_t>(cmd);
  e.len = len;
  e.dir = dir;
  e.error = error;
  // Every byte of the buffer handed out is read, so a sanitizer run catches a buffer
  // that is shorter than it claims.
  unsigned sum = 0;
  for (uint8_t b : buffer) sum += b;
  (void)sum;
  EXPECT_LE(len, buffer.size());
  // The clamp keeps the copy inside the buffer even when the check above has failed, since
  // EXPECT_LE does not stop the function.
  e.data.assign(buffer.begin(), buffer.begin() + std::min<size_t>(len, buffer.size()));
  // The tail looks at the first 256 bytes of the buffer at most. With a 1024-byte buffer and len 6
  // it holds bytes 6 to 255; with len 300 both ends are 256 and it is empty.
  const size_t tail_end = std::min<size_t>(buffer.size(), 256);
  tail.assign(buffer.begin() + std::min<size_t>(len, tail_end), buffer.begin() + tail_end);
  buffer_sizes.push_back(buffer.size());
  // The header is read during the callback, while the decoder still holds the one of this frame.
  // With a decoder set, mav_headers gets one entry per serial event; other kinds add none, so its
  // indexes do not match those of events.
  if (decoder) mav_headers.push_back(decoder->mav_header());
  events.push_back(std::move(e));
}

void Recorder::sport_event(unsigned id, uint32_t value) {
  Event e;
  e.kind = Event::Kind::SPORT;
  e.cmd = id;
  e.value = value;
  events.push_back(std::move(e));
}

void Recorder::flysky_event(std::span<const uint8_t> frame) {
  Event e;
  e.kind = Event::Kind::FLYSKY;
  // The bytes are copied, so the event stays valid after the decoder reuses its buffer.
  e.data.assign(frame.begin(), frame.end());
  events.push_back(std::move(e));
}

void Recorder::crsf_event(std::span<const uint8_t> frame) {
  Event e;
  e.kind = Event::Kind::CRSF;
  e.data.assign(frame.begin(), frame.end());
  events.push_back(std::move(e));
}

void Recorder::comms_error(std::string_view label) {
  Event e;
  e.kind = Event::Kind::ERROR;
  e.label = std::string(label);
  events.push_back(std::move(e));
}

// Returns copies in the order of arrival, so the result is not affected by a later clear().
std::vector<Event> Recorder::of(Event::Kind kind) const {
  std::vector<Event> out;
  for (const auto& e : events)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<std::string> Recorder::errors() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.kind == Event::Kind::ERROR) out.push_back(e.label);
  return out;
}

// Only what was recorded is dropped. The decoder pointer stays set, and the decoder keeps its
// settings, its buffers and any partial frame.
void Recorder::clear() {
  events.clear();
  good = 0;
  tail.clear();
  buffer_sizes.clear();
  mav_headers.clear();
}

Bytes read_fixture(const std::string& relative) {
  auto s = testsupport::read_file(std::string(TOVO_SHARED_FIXTURES) + "/" + relative);
  return Bytes(s.begin(), s.end());
}

}  // namespace dectest
