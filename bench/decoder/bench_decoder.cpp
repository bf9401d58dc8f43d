// SPDX-License-Identifier: GPL-3.0-or-later
// Decoder throughput over 1 MB of MAVLink v2 and 1 MB of MSP v2 frames.
//
// With --count-instructions the program decodes each stream once between callgrind's
// collection toggles and prints the stream sizes, so that callgrind's instruction count
// divided by the size is the cost per decoded byte (repeatable, unlike seconds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "frame_encoder.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mavlink_defs.hpp"
#include "link/protocol/mw_decoder.hpp"
#include "support/instruction_count.hpp"

namespace fe = frame_encoder;

namespace {

constexpr size_t kStreamSize = 1 << 20;

class CountingSink : public FrameSink {
 public:
  uint64_t frames = 0;
  uint64_t bytes = 0;
  uint64_t errors = 0;
  void serial_event(MSPCmds, std::span<const uint8_t>, unsigned len, uint8_t, bool) override {
    frames++;
    bytes += len;
  }
  void comms_error(std::string_view) override { errors++; }
};

fe::Bytes random_bytes(std::mt19937& rng, size_t n) {
  fe::Bytes b(n);
  std::uniform_int_distribution<int> d(0, 255);
  for (auto& x : b) x = static_cast<uint8_t>(d(rng));
  return b;
}

// Telemetry as a MAVLink v2 autopilot sends it: the common messages at their full
// lengths, their last bytes zero now and then, so that some arrive cut.
fe::Bytes mavlink_v2_stream() {
  struct Msg {
    uint32_t id;
    size_t len;
  } const msgs[] = {{0, 9},   {30, 28}, {24, 30}, {33, 28},  {1, 31},
                    {74, 20}, {35, 22}, {109, 9}, {147, 36}, {253, 51}};
  std::mt19937 rng(42);
  fe::Bytes out;
  out.reserve(kStreamSize + 300);
  for (uint32_t i = 0; out.size() < kStreamSize; i++) {
    const Msg& m = msgs[i % std::size(msgs)];
    fe::Bytes p = random_bytes(rng, m.len);
    if (i % 3 == 0) std::fill(p.begin() + p.size() / 2, p.end(), 0);
    const auto f = fe::mavlink_v2({static_cast<uint8_t>(i), 1, 1}, m.id, p, mav::crc_lookup(m.id));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// MSP v2 replies as a poller sees them: payloads of 0 to 64 bytes.
fe::Bytes msp_v2_stream() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> len(0, 64);
  fe::Bytes out;
  out.reserve(kStreamSize + 100);
  for (uint16_t i = 0; out.size() < kStreamSize; i++) {
    const auto f =
        fe::msp_v2('>', static_cast<uint16_t>(0x2000 + (i % 64)), random_bytes(rng, len(rng)));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

const fe::Bytes& stream(bool mavlink) {
  static const fe::Bytes mav = mavlink_v2_stream();
  static const fe::Bytes msp = msp_v2_stream();
  return mavlink ? mav : msp;
}

// Reads come in chunks of the link's read size.
void decode(MWDecoder& d, const fe::Bytes& s) {
  constexpr size_t kChunk = 2048;
  for (size_t at = 0; at < s.size(); at += kChunk)
    d.feed(std::span<const uint8_t>(s).subspan(at, std::min(kChunk, s.size() - at)));
}

void run(benchmark::State& state, bool mavlink) {
  const fe::Bytes& s = stream(mavlink);
  CountingSink sink;
  MWDecoder d(sink);
  for (auto _ : state) {
    decode(d, s);
    benchmark::DoNotOptimize(sink.frames);
  }
  if (sink.errors != 0) state.SkipWithError("decode errors");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.counters["frames"] = static_cast<double>(sink.frames) / state.iterations();
}

void BM_DecodeMavlinkV2(benchmark::State& state) { run(state, true); }
void BM_DecodeMspV2(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_DecodeMavlinkV2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMspV2)->Unit(benchmark::kMillisecond);

int count_instructions() {
  for (bool mavlink : {true, false}) {
    const fe::Bytes& s = stream(mavlink);
    CountingSink sink;
    MWDecoder d(sink);
    const char* name = mavlink ? "mavlink-v2" : "msp-v2";
    const std::string dump = std::string("decode ") + name;
    bench::count(dump.c_str(), [&] { decode(d, s); });
    std::printf("%s: %zu bytes, %llu frames, %llu errors\n", name, s.size(),
                static_cast<unsigned long long>(sink.frames),
                static_cast<unsigned long long>(sink.errors));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, count_instructions); }
