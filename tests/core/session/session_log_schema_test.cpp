// SPDX-License-Identifier: GPL-3.0-or-later
// The record catalogue against its writer and its replay: every entry is written by its
// Logger member, read back and replayed, and the line and the frames must agree with the
// entry and with what was logged. Since writer and replay share the catalogue, the file
// format itself is held by golden files in tests/fixtures/session: a log of every writer
// with values at the ends of their ranges, and the frames its replay gives (a mismatch
// leaves the output as <name>.actual under build/tests/fixtures/session).
#include "core/session/session_log_schema.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/session/logger.hpp"
#include "core/session/replay_framer.hpp"
#include "golden.hpp"
#include "session_json.hpp"
#include "test_support.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
namespace sl = session_log;

struct Frame {
  MSPCmds code;
  Bytes payload;
};

// One record written through the Logger and the frame the replay must make of it.
struct Sample {
  std::function<void(Logger&)> write;
  MSPCmds code{};  // Replay::Frame only
  Bytes frame;     // Replay::Frame only
};

// A wire record whose fields all differ, at the ends of their ranges: the largest
// unsigned values (above every signed limit) and the most negative signed ones, so a
// member bound to the wrong field, a lost sign or a cut width shows in the frame.
template <class R>
R edge_values() {
  R r{};
  int i = 0;
  R::fields(r, [&i](auto& f) {
    using T = std::remove_cvref_t<decltype(f)>;
    if constexpr (std::floating_point<T>)
      f = -0.375f * static_cast<float>(i + 1);
    else if constexpr (std::is_signed_v<T>)
      f = static_cast<T>(std::numeric_limits<T>::min() + i);
    else
      f = static_cast<T>(std::numeric_limits<T>::max() - i);
    ++i;
  });
  return r;
}

// A record written from a wire record, which the replay must give back byte for byte;
// `keep` sets the fields the log does not carry to what the replay puts there.
template <class R>
Sample from_wire(void (Logger::*writer)(const R&), MSPCmds code,
                 std::function<void(R&)> keep = {}) {
  R r = edge_values<R>();
  if (keep) keep(r);
  return {[writer, r](Logger& log) { (log.*writer)(r); }, code, sede::write(r)};
}

// A record that replays as no frame, or as frames of its own kind.
Sample other(std::function<void(Logger&)> write) { return {std::move(write), MSPCmds{}, {}}; }

template <class R>
Sample from_values(std::function<void(Logger&)> write, MSPCmds code, const R& replayed) {
  return {std::move(write), code, sede::write(replayed)};
}

VersInfo full_version() {
  VersInfo vi;
  vi.mvers = 231;
  vi.mrtype = 8;
  vi.fc_family = 3;
  vi.fc_var = "INAV";
  vi.fc_vers = 7 << 16 | 1 << 8 | 2;
  vi.board = "MATE";
  vi.board_name = "MATEKF405";
  vi.fc_git = "1a2b3c4";
  return vi;
}

std::map<std::string, Sample> samples() {
  std::map<std::string, Sample> s;
  s["environment"] = other([](Logger&) {});  // every log starts with it
  s["init"] = other([](Logger& log) {
    const VersInfo vi = full_version();
    log.fcinfo("/x.mission", &vi, 0x80000004u, 2, "ARM;ANGLE;", "Plane", "/dev/ttyACM0");
  });
  s["armed"] = other([](Logger& log) { log.armed(true, 5, 0x1000004, 0x802F, false); });
  s["radio"] = from_wire(&Logger::radio, MSPCmds::RADIO);
  s["analog"] = from_wire(&Logger::analog, MSPCmds::ANALOG);
  s["attitude"] = from_values(
      [](Logger& log) {
        log.attitude(Logger::Roll{-12.5}, Logger::Pitch{3.2}, Logger::Heading{270});
      },
      MSPCmds::ATTITUDE, MSP_ATTITUDE{.angx = -125, .angy = 32, .heading = -90});
  s["altitude"] = from_values([](Logger& log) { log.altitude(123.45, -1.5); }, MSPCmds::ALTITUDE,
                              MSP_ALTITUDE{.estalt = 12345, .vario = -150});
  s["status"] = from_wire(&Logger::status, MSPCmds::NAV_STATUS);
  s["raw_gps"] = from_values(
      [](Logger& log) { log.raw_gps(54.1234567, -4.7654321, 271.5, 12.34, -12, 2, 14, 123); },
      MSPCmds::RAW_GPS,
      MSP_RAW_GPS{.fix = 2,
                  .numsat = 14,
                  .lat = 541234567,
                  .lon = -47654321,
                  .alt = -12,
                  .speed = 1234,
                  .course = 2715,
                  .hdop = 123});
  s["comp_gps"] = from_values([](Logger& log) { log.comp_gps(181, 4321, 1); }, MSPCmds::COMP_GPS,
                              MSP_COMP_GPS{.range = 4321, .direction = -179, .update = 1});
  {
    const LTM_SFRAME sf = edge_values<LTM_SFRAME>();
    s["ltm_raw_sframe"] = {[sf](Logger& log) { log.ltm_sframe(sf, "armed failsafe"); },
                           MSPCmds::TS_FRAME, sede::write(sf)};
  }
  // The home altitude is not kept and the OSD flag replays as on.
  s["ltm_raw_oframe"] =
      from_wire<LTM_OFRAME>(&Logger::ltm_oframe, MSPCmds::TO_FRAME, [](LTM_OFRAME& o) {
        o.alt = 0;
        o.osd = 1;
      });
  s["ltm_xframe"] = from_wire<LTM_XFRAME>(&Logger::ltm_xframe, MSPCmds::TX_FRAME,
                                          [](LTM_XFRAME& x) { x.spare = 0; });
  s["gpssvinfo"] = other([](Logger& log) { log.gpssvinfo(Bytes{2, 0, 10, 7, 40, 1, 22, 5, 33}); });
  s["wp_poll"] = other([](Logger& log) { log.wp_poll(edge_values<MSP_WP>()); });
  s["mavlink_heartbeat"] = from_wire(&Logger::mav_heartbeat, MSPCmds::MAVLINK_MSG_ID_HEARTBEAT);
  s["mavlink_sys_status"] = from_wire(&Logger::mav_sys_status, MSPCmds::MAVLINK_MSG_ID_SYS_STATUS);
  s["mavlink_gps_raw_int"] = from_wire(&Logger::mav_gps_raw_int, MSPCmds::MAVLINK_MSG_GPS_RAW_INT);
  s["mavlink_attitude"] = from_wire(&Logger::mav_attitude, MSPCmds::MAVLINK_MSG_ATTITUDE);
  s["mavlink_rc_channels"] =
      from_wire(&Logger::mav_rc_channels, MSPCmds::MAVLINK_MSG_RC_CHANNELS_RAW);
  s["mavlink_gps_global_origin"] =
      from_wire(&Logger::mav_gps_global_origin, MSPCmds::MAVLINK_MSG_GPS_GLOBAL_ORIGIN);
  s["mavlink_vfr_hud"] = from_wire(&Logger::mav_vfr_hud, MSPCmds::MAVLINK_MSG_VFR_HUD);
  return s;
}

std::string json_kind(sl::Json j) {
  switch (j) {
    case sl::Json::Int: return "int";
    case sl::Json::Double: return "double";
    case sl::Json::String: return "string";
    case sl::Json::Bool: return "bool";
    case sl::Json::Objects: return "container";
  }
  return "?";
}

// The lines of a log holding the environment record and one record from `write`.
std::vector<std::string> write_log(const std::function<void(Logger&)>& write) {
  testsupport::TempDir dir;
  Logger log;
  log.start(dir.path());
  EXPECT_TRUE(log.get_is_logging());
  log.log_time();
  write(log);
  log.stop();
  std::vector<std::string> lines;
  for (auto& l : testsupport::split_lines(testsupport::read_file(log.current_path())))
    if (!l.empty()) lines.push_back(l);
  return lines;
}

TEST(SessionLogCatalogue, EveryRecordTypeIsWrittenReadAndReplayedAsItsEntrySays) {
  const auto all = samples();
  size_t visited = 0;
  sl::for_each_type([&](const auto& t) {
    SCOPED_TRACE(t.type);
    visited++;
    ASSERT_TRUE(all.count(t.type)) << "no writer sample for this record type";
    const Sample& sample = all.at(t.type);

    const auto lines = write_log(sample.write);
    ASSERT_EQ(lines.size(), std::string(t.type) == "environment" ? 1u : 2u);
    const std::string& text = lines.back();
    auto line = sessiontest::parse(text);
    ASSERT_TRUE(line) << text;

    // The writer: the envelope, then the entry's members in order (every sample knows
    // every optional value), each of the entry's JSON kind.
    std::vector<std::string> want = {"type", "utime"};
    for (const sl::Member& m : t.members)
      if (m.in_log()) want.push_back(m.name);
    EXPECT_EQ(line->keys, want) << text;
    EXPECT_EQ(line->str("type"), t.type);
    for (const sl::Member& m : t.members)
      if (m.in_log() && line->has(m.name)) {
        EXPECT_EQ(line->value_type(m.name), json_kind(m.json)) << m.name;
      }

    // The reader and the replay, on a framer that has seen the line before (the
    // environment record) so nothing but this record's frames come out.
    std::string error;
    auto first = SessionLogRecord::parse(lines.front(), error);
    auto rec = SessionLogRecord::parse(text, error);
    ASSERT_TRUE(first && rec) << error;
    EXPECT_EQ(rec->type(), t.type);
    std::vector<Frame> frames;
    ReplayFramer framer([&frames](MSPCmds c, std::span<const uint8_t> p) {
      if (c != MSPCmds::Tq_FRAME) frames.push_back({c, Bytes(p.begin(), p.end())});
    });
    if (lines.size() == 2) {
      framer.pace(*first, true);
      framer.replay(*first);
    }
    framer.pace(*rec, true);
    framer.replay(*rec);
    EXPECT_EQ(framer.telemetry_only(), t.telemetry);

    switch (t.replay) {
      case sl::Replay::None: EXPECT_TRUE(frames.empty()); break;
      case sl::Replay::Frame:
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].code, sample.code);
        EXPECT_EQ(frames[0].payload, sample.frame);
        break;
      case sl::Replay::Status: {
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].code, MSPCmds::STATUS);
        const auto st = sede::read<MSP_STATUS>(frames[0].payload);
        EXPECT_EQ(frames[0].payload.size(), MSP_STATUS::wire_size);
        EXPECT_EQ(st.flags, 0x1000005u);
        EXPECT_EQ(st.sensors, 0x802F);
        break;
      }
      case sl::Replay::Identification: {
        // Every member the identification is made of comes back.
        std::vector<MSPCmds> codes;
        for (const auto& f : frames) codes.push_back(f.code);
        ASSERT_EQ(codes,
                  (std::vector<MSPCmds>{MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::NAME,
                                        MSPCmds::FC_VARIANT, MSPCmds::FC_VERSION,
                                        MSPCmds::BUILD_INFO, MSPCmds::BOXNAMES, MSPCmds::MISC}));
        EXPECT_EQ(
            frames[0].payload,
            sede::write(MSP_IDENT{
                .version = 231, .multitype = 8, .msp_version = 42, .capability = 0x80000004u}));
        const std::string target = "MATEKF405";
        Bytes board = {'M', 'A', 'T', 'E', 0, 0, 0, 0, static_cast<uint8_t>(target.size())};
        board.insert(board.end(), target.begin(), target.end());
        EXPECT_EQ(frames[1].payload, board);
        EXPECT_EQ(frames[2].payload, (Bytes{'P', 'l', 'a', 'n', 'e'}));
        EXPECT_EQ(frames[3].payload, (Bytes{'I', 'N', 'A', 'V'}));
        EXPECT_EQ(frames[4].payload, (Bytes{7, 1, 2}));
        EXPECT_EQ(std::string(frames[5].payload.begin() + 19, frames[5].payload.begin() + 26),
                  "1a2b3c4");
        EXPECT_EQ(std::string(frames[6].payload.begin(), frames[6].payload.end()), "ARM;ANGLE;");
        EXPECT_EQ(frames[7].payload[18], 110);  // the variant code 3 battery scale
        // The profile goes into the status frames that follow.
        frames.clear();
        auto armed = SessionLogRecord::parse(
            R"({"type":"armed","utime":1,"armed":false,"flags":4,"sensors":1})", error);
        ASSERT_TRUE(armed);
        framer.replay(*armed);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(sede::read<MSP_STATUS>(frames[0].payload).current_set, 2);
        break;
      }
    }
  });
  EXPECT_EQ(visited, all.size()) << "a writer sample without a catalogue entry";
}

// What a line may lack: a frame record with no members replays its wire record as zeros
// (the fixed fields aside), and a log-side record reads its optional values as unknown.
TEST(SessionLogCatalogue, MissingMembersReadAsZeroOrUnknown) {
  std::string error;
  auto bare = SessionLogRecord::parse(R"({"type":"x","utime":1})", error);
  ASSERT_TRUE(bare);
  sl::for_each_type([&](const auto& t) {
    SCOPED_TRACE(t.type);
    using R = typename std::remove_cvref_t<decltype(t)>::Record;
    if constexpr (sede::Record<R>) {
      Bytes want(R::wire_size, 0);
      if constexpr (std::same_as<R, LTM_OFRAME>) want = sede::write(LTM_OFRAME{.osd = 1});
      EXPECT_EQ(sede::write(sl::read(t, *bare)), want);
    }
  });
  const auto init = sl::read(sl::kInit, *bare);
  EXPECT_FALSE(init.fctype || init.profile || init.fcboard || init.fc_var || init.mission);
  EXPECT_EQ(init.mwvers, 0);
  const auto armed = sl::read(sl::kArmed, *bare);
  EXPECT_FALSE(armed.armed);
  EXPECT_FALSE(armed.flags || armed.sensors || armed.telem || armed.duration);
}

std::string fixture(const std::string& name) {
  return testsupport::source_path("tests/fixtures/session/" + name);
}

void expect_golden(const std::string& got, const std::string& name) {
  EXPECT_TRUE(testsupport::matches_golden(got, "session/" + name));
}

// Every writer, three times over, with values at the ends of their ranges, unknown and
// non-finite ones, quotes in texts and satellite counts the payload cannot hold.
void write_every_record(Logger& lg) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  for (int k = 0; k < 3; k++) {
    lg.log_time();
    VersInfo vi;
    vi.mvers = 200 + k;
    vi.mrtype = k;
    vi.fc_family = k == 2 ? 3 : 42;
    if (k > 0) {
      vi.board = "AB";
      vi.board_name = "TARGET";
      vi.fc_var = k == 1 ? "INAV" : "BTFL";
      vi.fc_vers = 0x0a0b0c + k;
    }
    if (k == 2) vi.fc_git = "1234567890";
    lg.fcinfo(k ? "/m.mission" : nullptr, &vi, 0xFFFFFFFFu - k, 255 - k, k ? "A;B;" : nullptr,
              k ? "Name" : nullptr, k == 2 ? "udp://u:pw@host:1" : (k ? "/dev/x" : nullptr));
    lg.armed(k == 1, k == 0 ? -5 : 100 * k, 0xFFFFFFFFFFFFFFFFull - k, 0xFFFFFFFFu, k == 2);
    lg.radio(MSP_RADIO{uint16_t(65535 - k), uint16_t(k), 255, uint8_t(k), 3, 4, 5});
    lg.analog(MSP_ANALOG{uint8_t(255 - k), 65535, uint16_t(k), int16_t(-32768 + k)});
    lg.attitude(Logger::Roll{k == 0 ? nan : -179.95 + k}, Logger::Pitch{k == 1 ? inf : 0.1 * k},
                Logger::Heading{k == 2 ? -1 : 359});
    lg.altitude(k == 0 ? -inf : 1e10 / (k + 1), -0.05 * k);
    lg.status(MSP_NAV_STATUS{255, uint8_t(k), 2, 3, 4, int16_t(-32768 + k)});
    lg.raw_gps(-90.0 + 1e-7 * k, 180.0 - k * 0.33333333, 359.99, 0.01 * k, int16_t(-32768 + k),
               uint8_t(k), 255, 65535);
    lg.comp_gps(-k * 100, 65535, 255);
    lg.ltm_sframe(LTM_SFRAME{65535, uint16_t(k), 255, 1, uint8_t(0xFF - k)},
                  k ? "armed \"q\" \\" : "");
    lg.ltm_oframe(LTM_OFRAME{-2147483647 - 1, 2147483647, 5, 6, uint8_t(k)});
    lg.ltm_xframe(LTM_XFRAME{65535, 1, 2, 3, 9});
    lg.gpssvinfo(Bytes{uint8_t(k == 2 ? 9 : k), 1, 2, 3, 4, 255, 254, 253, 252});
    lg.gpssvinfo(Bytes{});
    lg.wp_poll(MSP_WP{uint8_t(k), 1, -900000000 + k, 1800000000, -123456, 1, 2, 3, 165});
    lg.mav_heartbeat(MavMAVLINK_HEARTBEAT{0xFFFFFFFFu, 1, 2, 3, 4, 5});
    lg.mav_sys_status(
        MavMAVLINK_SYS_STATUS{0xFFFFFFFFu, 1, 2, 65535, 65535, -32768, 1, 2, 3, 4, 5, 6, -128});
    lg.mav_gps_raw_int(
        MavMAVLINK_GPS_RAW_INT{0xFFFFFFFFFFFFFFFFull - k, -1, 1, -2, 65535, 0, 1, 2, 3, 4});
    lg.mav_attitude(MavMAVLINK_ATTITUDE{0xFFFFFFFFu, fnan, 1e38f, -1e-38f, 0.1f, -0.3f, 3.14159f});
    lg.mav_rc_channels(MavMAVLINK_RC_CHANNELS{1, 2, 3, 4, 5, 6, 7, 8, 65535, 9, 255});
    lg.mav_gps_global_origin(MavMAVLINK_GPS_GLOBAL_ORIGIN{-2147483647 - 1, 2147483647, k});
    lg.mav_vfr_hud(MavMAVLINK_VFR_HUD{0.1f, fnan, -1e30f, 1.5f, -32768, 65535});
  }
}

TEST(SessionLogFormat, WriterMatchesTheGoldenLog) {
  testsupport::TempDir dir;
  Logger lg;
  lg.start(dir.path());
  write_every_record(lg);
  lg.stop();
  // The clock and the host are the run's own.
  std::string text = testsupport::read_file(lg.current_path());
  text = std::regex_replace(text, std::regex(R"("utime":[-+.0-9eE]+)"), R"("utime":1700000000.5)");
  text = std::regex_replace(text, std::regex(R"re("(host|tovoinfo|tovoid)":"(\\.|[^"\\])*")re"),
                            R"("$1":"-")");
  expect_golden(text, "every-record.log");
}

// The golden log replayed: per line its number, the wait before it (µs), every frame as
// code:payload in hex and the telemetry-only state; then the end sequence.
TEST(SessionLogFormat, ReplayOfTheGoldenLogMatchesTheGoldenFrames) {
  std::string out;
  auto hex = [&out](MSPCmds c, std::span<const uint8_t> p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %x:", static_cast<unsigned>(c));
    out += buf;
    for (uint8_t b : p) {
      std::snprintf(buf, sizeof buf, "%02x", b);
      out += buf;
    }
  };
  ReplayFramer framer(hex);
  int n = 0;
  const std::string log = testsupport::read_file(fixture("every-record.log"));
  for (const auto& line : testsupport::split_lines(log)) {
    if (line.empty()) continue;
    std::string error;
    auto rec = SessionLogRecord::parse(line, error);
    ASSERT_TRUE(rec) << line << ": " << error;
    out += std::to_string(n++) + " w=" + std::to_string(framer.pace(*rec, true));
    framer.replay(*rec);
    out += framer.telemetry_only() ? " t=1\n" : " t=0\n";
  }
  out += "END";
  framer.end_sequence();
  out += "\n";
  expect_golden(out, "every-record.frames");
}

}  // namespace
