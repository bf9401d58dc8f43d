// SPDX-License-Identifier: GPL-3.0-or-later
// How much of a 115200 baud line a download uses. The fake flight controller paces its
// replies (and the arrival of each request) at 10 bits per byte; the figure is the
// tool's own bytes/s over the line's 11520 bytes/s, for a few read sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "download_loop.hpp"
#include "logpull_fake_fc.hpp"
#include "msg_queue.hpp"
#include "msp_serial.hpp"
#include "serial_port.hpp"

namespace {

constexpr unsigned kBaud = 115200;

void BM_PacedDownload(benchmark::State& state) {
  const auto read_size = static_cast<uint32_t>(state.range(0));
  const size_t flash = 64 * 1024;
  double ratio_sum = 0;
  for (auto _ : state) {
    testsupport::LogpullFakeFc::Config c;
    c.image.assign(flash, '\x5a');
    c.used = static_cast<uint32_t>(flash);
    c.baud = kBaud;
    testsupport::LogpullFakeFc fc(c);
    std::string error;
    auto port = logpull::SerialPort::open(fc.device(), error);
    if (!port) {
      state.SkipWithError(error.c_str());
      return;
    }
    FILE* out = std::fopen("/dev/null", "w");
    char dir[] = "/tmp/logpull-bench.XXXXXX";
    if (!mkdtemp(dir)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    logpull::Options opt;
    opt.dir = dir;
    opt.file = "bench.TXT";
    logpull::MsgQueue q;
    logpull::MSPSerial msp(std::move(port), out);
    msp.init(q);
    logpull::DownloadLoop loop(msp, q, opt, read_size, out, out);
    loop.run(-1);
    msp.close();
    std::fclose(out);
    std::remove((std::string(dir) + "/bench.TXT").c_str());
    std::remove(dir);
    double rate = loop.bytes_received() / loop.download_seconds();
    ratio_sum += rate / (kBaud / 10.0);
    state.SetIterationTime(loop.download_seconds());
    if (loop.bytes_received() != flash) state.SkipWithError("download incomplete");
  }
  state.counters["line_ratio"] = ratio_sum / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * flash));
}

}  // namespace

BENCHMARK(BM_PacedDownload)
    ->Arg(4096)  // the default read size
    ->Arg(1024)
    ->Arg(16384)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
