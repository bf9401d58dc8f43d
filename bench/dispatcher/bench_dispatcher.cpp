// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher's cost per message, beyond the decoder's, over 1 MB of mixed telemetry:
// MSP v1 and v2 replies, LTM frames and MAVLink v2 messages, all of commands the program
// handles (so no message is reported as unknown), as an undelayed replay delivers them.
//
// With --count-instructions the stream is decoded once into a counting sink and once into
// the dispatcher, each between callgrind's collection toggles, and a second dispatched
// pass counts allocations through the replaced operator new; the program prints the stream
// size, the message count and the allocations, so the script can divide the difference of
// the two counts by the messages.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>

#include "core/app/glib_timers.hpp"
#include "core/app/tovo_core.hpp"
#include "frame_encoder.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mavlink_defs.hpp"
#include "link/protocol/mw_decoder.hpp"
#include "support/instruction_count.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC takes the pointer for one of its own operator new and warns about free(); here
// operator new is this file's and uses malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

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

// Hands every frame to the dispatcher, as the main link does.
class DispatchSink : public CountingSink {
 public:
  explicit DispatchSink(Dispatcher& d) : d_(d) {}
  void serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                    bool error) override {
    frames++;
    d_.handle_serial(cmd, buffer, len, dir, error);
  }

 private:
  Dispatcher& d_;
};

fe::Bytes random_bytes(std::mt19937& rng, size_t n) {
  fe::Bytes b(n);
  std::uniform_int_distribution<int> d(0, 255);
  for (auto& x : b) x = static_cast<uint8_t>(d(rng));
  return b;
}

// One round: MSP replies of the poll cycle, the LTM frames of one second, MAVLink messages
// of a telemetry radio.
fe::Bytes mixed_stream() {
  struct Msp {
    uint16_t cmd;
    size_t len;
  } const msp[] = {{101, 11}, {150, 16}, {110, 7}, {106, 18},    {107, 5},
                   {108, 6},  {109, 6},  {121, 7}, {0x2000, 22}, {0x2002, 24}};
  struct Ltm {
    char letter;
    size_t len;
  } const ltm[] = {{'A', 6}, {'G', 14}, {'S', 7}, {'O', 14}, {'N', 6}, {'X', 6}};
  struct Mav {
    uint32_t id;
    size_t len;
  } const mav[] = {{0, 9}, {30, 28}, {24, 30}, {33, 28}, {1, 31}, {74, 20}, {35, 22}};
  std::mt19937 rng(11);
  fe::Bytes out;
  out.reserve(kStreamSize + 300);
  uint8_t seq = 0;
  auto put = [&](const fe::Bytes& f) { out.insert(out.end(), f.begin(), f.end()); };
  while (out.size() < kStreamSize) {
    for (const auto& m : msp) {
      const auto p = random_bytes(rng, m.len);
      put(m.cmd > 254 ? fe::msp_v2('>', m.cmd, p) : fe::msp_v1('>', uint8_t(m.cmd), p));
    }
    for (const auto& l : ltm) put(fe::ltm(uint8_t(l.letter), random_bytes(rng, l.len)));
    for (const auto& m : mav) {
      put(fe::mavlink_v2({seq++, 1, 1}, m.id, random_bytes(rng, m.len), mav::crc_lookup(m.id)));
    }
  }
  return out;
}

const fe::Bytes& stream() {
  static const fe::Bytes s = mixed_stream();
  return s;
}

// Reads come in chunks of the link's read size.
void decode(MWDecoder& d, const fe::Bytes& s) {
  constexpr size_t kChunk = 2048;
  for (size_t at = 0; at < s.size(); at += kChunk)
    d.feed(std::span<const uint8_t>(s).subspan(at, std::min(kChunk, s.size() - at)));
}

// A core as the program makes it before any window, its links closed. What is measured is
// the dispatcher's own work, common to every message: the rows' handlers are cleared, since
// each brings its own cost (identification replies, for one, log and queue requests).
struct Bench {
  Bench() {
    for (const auto& r : core.dispatcher().rows()) core.dispatcher().set_handler(r.cmd, nullptr);
  }
  GlibTimers timers;
  TovoCore core{cli::Options{}, timers};
  DispatchSink sink{core.dispatcher()};
  MWDecoder decoder{sink};
};

void BM_Dispatch(benchmark::State& state) {
  Bench b;
  const fe::Bytes& s = stream();
  for (auto _ : state) {
    decode(b.decoder, s);
    benchmark::DoNotOptimize(b.sink.frames);
  }
  if (b.sink.errors != 0) state.SkipWithError("decode errors");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.counters["frames"] = static_cast<double>(b.sink.frames) / state.iterations();
}
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond);

int count_instructions() {
  const fe::Bytes& s = stream();
  CountingSink plain;
  MWDecoder plain_decoder(plain);
  bench::count("decode", [&] { decode(plain_decoder, s); });

  Bench b;
  // The first telemetry frame of a connection does its one-off work (log line, labels,
  // statistics); a whole pass first leaves the steady state that a replay runs in.
  decode(b.decoder, s);
  b.sink.frames = 0;
  bench::count("decode and dispatch", [&] { decode(b.decoder, s); });
  const uint64_t frames = b.sink.frames;

  counting = true;
  decode(b.decoder, s);
  counting = false;

  std::printf("stream %zu bytes, %llu messages, %llu errors, %llu allocations\n", s.size(),
              static_cast<unsigned long long>(frames),
              static_cast<unsigned long long>(plain.errors + b.sink.errors),
              static_cast<unsigned long long>(allocations.load()));
  return plain.frames == frames && plain.errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, count_instructions); }
