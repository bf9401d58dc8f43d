// SPDX-License-Identifier: GPL-3.0-or-later
// Traffic reports into the list: MAVLink TRAFFIC_REPORT frames from the simulated
// controller by their flags, SBS-1 lines by their kind, then the ageing of the entries on
// driven ticks (across a reconnect) and the dump into a folder of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/geo.hpp"
#include "core/feeds/sbs_reader.hpp"
#include "core/radar/sbs_message.hpp"
#include "core_harness.hpp"
#include "frame_encoder.hpp"
#include "le_bytes.hpp"
#include "link/protocol/sede.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::TempDir;
using Bytes = std::vector<uint8_t>;
namespace fe = frame_encoder;

namespace {

// Feeds traffic reports into the core's radar list and checks both the stored entry and the calls
// recorded for the window and the map. MAVLink payloads go through the simulated controller and
// the dispatcher in the first test and straight to the radar code later; SBS lines pass the real
// line splitter before they are decoded. The ageing and dump tests move time by hand with h.tick,
// so the expected states and tick counts follow from the ticks given before them.
constexpr uint8_t kTrafficCrcExtra = 184;
// Metres per second in one knot, 1852 / 3600; SBS speeds come in knots and the list holds metres
// per second.
constexpr double kKnots = 0.5144444444444445;

// Writes the fields in wire order, not in the order of the parameters: 16 bytes of 32-bit values,
// 8 of 16-bit ones, then 14 more with the nine-byte call sign, 38 in all. Vertical speed, squawk
// and the two type bytes stay zero.
Bytes traffic(uint32_t icao, int32_t lat, int32_t lon, int32_t alt_mm, uint16_t heading_cd,
              uint16_t speed_cms, uint16_t flags, const std::string& callsign, uint8_t tslc) {
  le::Writer w;
  w.u32(icao).i32(lat).i32(lon).i32(alt_mm).u16(heading_cd).u16(speed_cms).i16(0).u16(flags);
  w.u16(0).u8(0).text(callsign, 9).u8(0).u8(tslc);
  return w.take();
}

MavMAVLINK_TRAFFIC_REPORT record(const Bytes& payload) {
  return sede::read<MavMAVLINK_TRAFFIC_REPORT>(payload);
}

// Stands in for the MAVLink handler, which hands the decoded report on.
int g_reports = 0;
// Counts each report before handing it on, so that a test can wait for a frame that leaves the
// list unchanged.
Dispatcher::Next traffic_report(TovoCore& core, const Dispatcher::Message& msg) {
  ++g_reports;
  core.radar().process_mavlink_radar(record(Bytes(msg.payload.begin(), msg.payload.end())));
  return Dispatcher::Next::END;
}

// The fields of an SBS-1 line as the reader splits it.
std::vector<std::string> sbs(const std::string& type, const std::string& hex,
                             const std::string& date, const std::string& time,
                             const std::string& callsign, const std::string& alt,
                             const std::string& speed, const std::string& track,
                             const std::string& lat, const std::string& lon) {
  // Date and time go in twice, as the generated and the logged stamp, and the whole line has the
  // 22 fields of an SBS-1 message.
  const std::string line = "MSG," + type + ",1,1," + hex + ",1," + date + "," + time + "," + date +
                           "," + time + "," + callsign + "," + alt + "," + speed + "," + track +
                           "," + lat + "," + lon + ",,,0,0,0,0\r\n";
  auto fields = SbsReader::parse_sbs_message(line);
  EXPECT_TRUE(fields) << line;
  // A line that does not parse fails the test here and yields no fields, so the optional is not
  // dereferenced while empty.
  return fields ? *fields : std::vector<std::string>{};
}

// Speed and track are empty by default, which makes the decoder derive them from two positions;
// the altitude is fixed at 35000 ft.
std::vector<std::string> position(const std::string& hex, const std::string& time,
                                  const std::string& lat, const std::string& lon,
                                  const std::string& speed = "", const std::string& track = "",
                                  const std::string& date = "2024/05/01") {
  return sbs("3", hex, date, time, "", "35000", speed, track, lat, lon);
}

// The steps share one core and run in order: the second and third rely on what the first left for
// the same address, so they cannot be reordered or run alone.
TEST(RadarMavlink, TrafficReportsByTheirFlags) {
  CoreHarness h;
  h.dispatcher().set_handler(MSPCmds::MAVLINK_MSG_ID_TRAFFIC_REPORT, traffic_report);
  g_reports = 0;
  auto& radar = h.core.radar();

  // Values in the units of the list, not of the wire: 515000000 becomes 51.5 degrees, 1500000 mm
  // becomes 1500 m, 9050 hundredths of a degree are cut to 90, and 2500 cm/s becomes 25 m/s. The
  // last byte of the payload is expected in lq.
  struct Expect {
    std::string name;
    double lat, lon, alt;
    uint16_t heading;
    double speed;
    uint8_t lq;
    bool posvalid;
  };
  struct Step {
    const char* what;
    Bytes payload;
    std::optional<Expect> entry;  // of the report's identity afterwards; none: not listed
    bool marker;                  // the map marker was updated
  };
  const uint32_t a = 0xABC001, b = 0xABC002, c = 0xABC003, d = 0xABC004;
  // Bit 0x1 marks the position as valid and 0x10 the call sign. The second step lacks 0x10, so the
  // name falls back to the address in decimal, 0xABC001 being 11255809, although the payload still
  // carries BAW12. In the fifth step the invalid byte becomes U+FFFD and the inner space goes; the
  // expected text is split in two because a 1 right after \xBD would be read as part of the hex
  // escape.
  const Step steps[] = {
      {"every field valid", traffic(a, 515000000, -2500000, 1500000, 9050, 2500, 0x1F, "BAW12 ", 3),
       Expect{"BAW12", 51.5, -0.25, 1500, 90, 25, 3, true}, true},
      {"0x1 alone moves it and keeps altitude, heading and speed",
       traffic(a, 516000000, -2600000, 999, 100, 100, 0x01, "BAW12", 5),
       Expect{"[11255809]", 51.6, -0.26, 1500, 90, 25, 5, true}, true},
      {"without 0x1 nothing changes", traffic(a, 0, 0, 1, 1, 1, 0x1E, "XXX", 9),
       Expect{"[11255809]", 51.6, -0.26, 1500, 90, 25, 5, true}, false},
      {"a new identity without 0x1 is not listed",
       traffic(b, 515000000, -2500000, 0, 0, 0, 0x1E, "NEW", 1), std::nullopt, false},
      {"latitude 0 is listed without a marker; the call sign made valid",
       traffic(c, 0, 1000000, 0, 0, 0, 0x11, "N\xFF 1", 0),
       Expect{"N\xEF\xBF\xBD"
              "1",
              0, 0.1, 0, 0, 0, 0, false},
       false},
      {"a blank call sign gives the address",
       traffic(d, 1000000, 1000000, 0, 0, 0, 0x11, "         ", 0),
       Expect{"[11255812]", 0.1, 0.1, 0, 0, 0, 0, true}, true},
  };
  uint8_t seq = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    h.calls().clear();
    const int before = g_reports;
    h.fc.send(fe::mavlink_v2({seq++, 1, 1}, 246, s.payload, kTrafficCrcExtra));
    // Waits for the handler, not for a change in the list, because two of the steps must change
    // nothing.
    ASSERT_TRUE(h.run_until([&] { return g_reports == before + 1; }));
    const uint32_t id = record(s.payload).icao_address;
    const RadarPlot* p = radar.find_radar_data(id);
    ASSERT_EQ(p != nullptr, s.entry.has_value());
    EXPECT_EQ(h.calls().count("TOVOMarkers.update_radar("), s.marker ? 1u : 0u);
    EXPECT_TRUE(h.calls().faults().empty());
    if (!p) {
      // A refused newcomer must not reach the window either, not even as a removal.
      EXPECT_EQ(h.calls().count("RadarView."), 0u);
      continue;
    }
    const Expect& e = *s.entry;
    EXPECT_EQ(p->name, e.name);
    EXPECT_DOUBLE_EQ(p->latitude, e.lat);
    EXPECT_DOUBLE_EQ(p->longitude, e.lon);
    EXPECT_DOUBLE_EQ(p->altitude, e.alt);
    EXPECT_EQ(p->heading, e.heading);
    EXPECT_DOUBLE_EQ(p->speed, e.speed);
    EXPECT_EQ(p->lq, e.lq);
    EXPECT_EQ(p->posvalid, e.posvalid);
    EXPECT_EQ(p->state, 4);
    EXPECT_EQ(p->source, RadarPlot::SOURCE_MAVLINK);
  }
  // The addresses a, c and d are listed; b came only without a valid position.
  EXPECT_EQ(radar.traffic().size(), 3u);
}

TEST(RadarSbs, PositionsVelocitiesAndIdentifications) {
  CoreHarness h(CoreHarness::closed());
  auto& radar = h.core.radar();
  const uint32_t id = 0x4CA2D6;

  // The first position: no speed or track, nothing to derive them from.
  radar.decode_sbs(position("4CA2D6", "07:00:00.000", "53.0", "-2.0"));
  // The pointer is kept across the reports that follow, so the list has to update this entry in
  // place. Once the aircraft is dropped, it is looked up afresh instead.
  const RadarPlot* p = radar.find_radar_data(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "[4CA2D6]");
  EXPECT_EQ(p->source, RadarPlot::SOURCE_SBS);
  EXPECT_EQ(p->state, 5);
  EXPECT_TRUE(p->posvalid);
  EXPECT_DOUBLE_EQ(p->altitude, 35000 * 0.3048);
  EXPECT_EQ(p->speed, 0.0);
  // The date and time of the line are read as UTC: 07:00:00 on 1 May 2024.
  EXPECT_EQ(p->dt.to_unix(), 1714546800);
  // The address appears in decimal, 0x4CA2D6 being 5022422, and the closing space keeps lon=-2
  // from matching a longer number.
  EXPECT_EQ(h.calls().count("RadarView.update({id=5022422 name=[4CA2D6] lat=53 lon=-2 "), 1u)
      << h.calls().text();
  EXPECT_EQ(h.calls().count("TOVOMarkers.update_radar({id=5022422 "), 1u);

  // Ten seconds later, further north: course and speed from the two positions.
  radar.decode_sbs(position("4CA2D6", "07:00:10.000", "53.01", "-2.0"));
  const auto cd = geo::csedist(53.0, -2.0, 53.01, -2.0);
  EXPECT_EQ(p->heading, static_cast<uint16_t>(cd.course));
  // The distance is in nautical miles, and ten seconds lie between the two reports: 0.01 degrees
  // of latitude is about 0.6 miles or 1112 m, hence some 111.2 m/s.
  EXPECT_DOUBLE_EQ(p->speed, cd.distance * 1852 / 10);
  EXPECT_NEAR(p->speed, 111.2, 0.1);
  EXPECT_DOUBLE_EQ(p->latitude, 53.01);

  // A velocity message sets speed and track; a position with them uses them as they stand.
  radar.decode_sbs(sbs("4", "4CA2D6", "2024/05/01", "07:00:11.000", "", "", "451", "273", "", ""));
  EXPECT_DOUBLE_EQ(p->speed, 451 * kKnots);
  EXPECT_EQ(p->heading, 273);
  radar.decode_sbs(position("4CA2D6", "07:00:12.000", "53.02", "-2.0", "200", "10"));
  // 200 kt is about 103 m/s. Deriving the speed from another 0.01 degrees in two seconds or less
  // would give over 500, so the check tells the two sources apart.
  EXPECT_DOUBLE_EQ(p->speed, 200 * 0.5144444444444445);
  EXPECT_EQ(p->heading, 10);

  // An identification names a listed aircraft, and its call sign is made valid UTF-8.
  radar.decode_sbs(sbs("1", "4CA2D6", "", "", " EZY\xC3 ", "", "", "", "", ""));
  // The byte 0xC3 opens a two-byte UTF-8 sequence, but a space follows it, so it is replaced by
  // U+FFFD; the outer spaces are stripped.
  EXPECT_EQ(p->name, "EZY\xEF\xBF\xBD");
  // For an aircraft not listed it leaves nothing behind.
  h.calls().clear();
  radar.decode_sbs(sbs("1", "4CA2D7", "", "", "TOM1", "", "", "", "", ""));
  EXPECT_EQ(radar.find_radar_data(0x4CA2D7), nullptr);
  // The window is told once to remove the address even though the aircraft was not listed before.
  EXPECT_EQ(h.calls().count("RadarView.remove("), 1u);
  EXPECT_EQ(radar.traffic().size(), 1u);

  // A position at 0 drops the aircraft.
  radar.decode_sbs(position("4CA2D6", "07:00:13.000", "0", "-2.0"));
  EXPECT_EQ(radar.find_radar_data(id), nullptr);
  EXPECT_TRUE(radar.traffic().empty());
  EXPECT_TRUE(h.calls().faults().empty());
}

TEST(RadarSbs, UnreadableDateOrTimeGivesNoSpeed) {
  CoreHarness h(CoreHarness::closed());
  auto& radar = h.core.radar();
  struct Case {
    const char* what;
    std::string date1, time1, date2, time2;
  };
  // Each case spoils one of the four stamps, so a missing interval is tried from the earlier
  // report as well as from the later one.
  const Case cases[] = {
      {"first date with dashes", "2024-05-01", "07:00:00", "2024/05/01", "07:00:10"},
      {"first time empty", "2024/05/01", "", "2024/05/01", "07:00:10"},
      {"second time no time", "2024/05/01", "07:00:00", "2024/05/01", "7 o'clock"},
      {"second date cut", "2024/05/01", "07:00:00", "2024/05", "07:00:10"},
  };
  uint32_t n = 0x100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char hex[16];
    // Every case gets an address of its own, starting at 0x101, so that no earlier position can
    // supply a speed. The hex text and n stand for the same number, which lets the lookup use n.
    snprintf(hex, sizeof hex, "%X", ++n);
    radar.decode_sbs(position(hex, c.time1, "53.0", "-2.0", "", "", c.date1));
    radar.decode_sbs(position(hex, c.time2, "53.01", "-2.0", "", "", c.date2));
    const RadarPlot* p = radar.find_radar_data(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->speed, 0.0);
    // The second position is still taken; only the derived speed is lost.
    EXPECT_DOUBLE_EQ(p->latitude, 53.01);
  }
  EXPECT_TRUE(SbsMessage::read_time("2024/05/01", "07:00:10.500"));
  EXPECT_FALSE(SbsMessage::read_time("2024/05/01", ""));
  // Month 13 has the right shape but is no date, so the range is checked too.
  EXPECT_FALSE(SbsMessage::read_time("2024/13/01", "07:00:10"));
}

TEST(RadarAgeing, AdsbIsStaleHiddenDeletedAndInavOnlyStaleAcrossReconnects) {
  CoreHarness h(CoreHarness::closed());
  auto& radar = h.core.radar();
  const uint32_t mav = 0xABC001, sbs_id = 0x4CA2D6, node = 1;
  radar.process_mavlink_radar(record(traffic(mav, 515000000, -2500000, 0, 0, 0, 0x1, "", 0)));
  radar.decode_sbs(position("4CA2D6", "07:00:00.000", "53.0", "-2.0"));
  le::Writer w;
  w.u8(node).u8(1).i32(515000000).i32(-2500000).i32(0).u16(0).u16(0).u8(90);
  radar.process_inav_radar_pos(w.take());

  // The state of each entry at the given second; 0: not listed.
  struct Row {
    int at_s;
    uint8_t mav, sbs, node;
  };
  // The rows stand in pairs on either side of a limit, ten seconds apart: everything is still
  // fresh at 120 s and stale (3) at 130, the two ADS-B entries are hidden (2) at 310 and gone at
  // 610, while the INAV node stays stale to the end.
  const Row rows[] = {
      {120, 4, 5, 1}, {130, 3, 3, 3}, {300, 3, 3, 3},  {310, 2, 2, 3},
      {600, 2, 2, 3}, {610, 0, 0, 3}, {3600, 0, 0, 3},
  };
  auto state = [&](uint32_t id) -> uint8_t {
    const RadarPlot* p = radar.find_radar_data(id);
    return p ? p->state : 0;
  };
  int now_s = 0;
  for (const auto& r : rows) {
    while (now_s < r.at_s) {
      // A hundred ticks are ten seconds, so the entries are aged once per ten seconds of simulated
      // time.
      h.tick(100);
      now_s += 10;
      // The per-connection reset sets the supervision counter back now and then.
      if (now_s % 200 == 0) h.state().ticks.counter = 0;
      // Ageing comes after the counter may have been set back, so an age taken from that counter
      // would turn out wrong at 200, 400 and 600 s.
      radar.age();
    }
    SCOPED_TRACE(r.at_s);
    EXPECT_EQ(state(mav), r.mav);
    EXPECT_EQ(state(sbs_id), r.sbs);
    EXPECT_EQ(state(node), r.node);
  }
  // Stale and hidden are shown once each; the deletion takes the entry off window and map.
  const auto& calls = h.calls();
  // One call for each of the three entries, however many runs find it stale.
  EXPECT_EQ(calls.count("TOVOMarkers.set_radar_stale("), 3u);
  // The hidden call is repeated on each run while the entry is hidden: from 310 s to 600 s in
  // steps of ten, which makes 30.
  EXPECT_EQ(calls.count("TOVOMarkers.set_radar_hidden({id=11255809 "), 30u);
  EXPECT_EQ(calls.count("TOVOMarkers.remove_radar("), 2u);
  EXPECT_EQ(calls.count("RadarView.remove("), 2u);
  EXPECT_EQ(radar.find_radar_data(node)->alert, RadarAlert::SET);

  // A report just before a reconnect ages from its own time, not from the reset counter.
  radar.process_mavlink_radar(record(traffic(mav, 515000000, -2500000, 0, 0, 0, 0x1, "", 0)));
  h.tick(100);
  h.state().ticks.counter = 0;
  radar.age();
  // The entry is ten seconds old, so it must still be fresh; the counter at 0 lies before the tick
  // of its report.
  EXPECT_EQ(state(mav), 4);
}

TEST(RadarDump, ExactLinesInANewPrivateFileNamedByTheLocalTime) {
  CoreHarness h(CoreHarness::closed());
  auto& radar = h.core.radar();
  EXPECT_EQ(radar.dump_folder(), "/tmp");
  // The ticks add up to the fifth column of the dump: the node reports at 20, the aircraft at 30,
  // and the dump is made at 35, giving 20/35 and 30/35.
  h.tick(20);
  le::Writer w;
  w.u8(1).u8(1).i32(515000000).i32(-2500000).i32(0).u16(0).u16(0).u8(90);
  const Bytes node_report = w.take();
  radar.process_inav_radar_pos(node_report);
  h.tick(10);
  radar.process_mavlink_radar(
      record(traffic(0xABC001, -338750000, 1512500000, 0, 0, 0, 0x1, "", 7)));
  h.tick(5);

  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 1;
  tm.tm_hour = 14;
  tm.tm_min = 3;
  tm.tm_sec = 7;
  tm.tm_isdst = -1;
  // mktime reads the fields as local time, with tm_isdst at -1 to let it work out summer time, so
  // the expected file name holds in whatever zone the test runs.
  const int64_t local = static_cast<int64_t>(std::mktime(&tm));
  // The base is what must be added to the monotonic clock to arrive at the chosen moment, so the
  // time already elapsed is taken off.
  h.timers.set_wall_clock_base(local * 1000000 - h.timers.monotonic_us());
  const std::string name = "radar_2024-05-01_140307.log";

  // A link planted under the name is not followed, and nothing is written.
  TempDir planted;
  const std::string victim = planted.file("victim");
  testsupport::write_file(victim, "keep\n");
  ASSERT_EQ(symlink(victim.c_str(), planted.file(name).c_str()), 0);
  radar.set_dump_folder(planted.path());
  radar.dump_radar_db();
  EXPECT_EQ(testsupport::read_file(victim), "keep\n");
  struct stat st {};
  ASSERT_EQ(lstat(planted.file(name).c_str(), &st), 0);
  // The link must also still be a link, not replaced by a new file of that name.
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  TempDir dir;
  radar.set_dump_folder(dir.path());
  radar.dump_radar_db();
  EXPECT_EQ(testsupport::read_file(dir.file(name)),
            "1\t⚙ inav B\t51.500000\t-0.250000\t20/35\t1\t90\t1\tfalse\n"
            "11255809\t[11255809]\t-33.875000\t151.250000\t30/35\t4\t7\t2\ttrue\n");
  ASSERT_EQ(stat(dir.file(name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Within the same second the file is there already: that dump is skipped.
  radar.process_inav_radar_pos(node_report);
  radar.dump_radar_db();
  // Appending the second dump would have made four lines.
  EXPECT_EQ(testsupport::split_lines(testsupport::read_file(dir.file(name))).size(), 2u);
}

}  // namespace
