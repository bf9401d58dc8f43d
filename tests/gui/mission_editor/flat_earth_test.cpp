// SPDX-License-Identifier: GPL-3.0-or-later
// The mission file thumbnail: the longest mission's track in red on the green field.
#include "gui/mission_editor/flat_earth.hpp"

#include <gtest/gtest.h>
#include <gtkmm/main.h>

#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"
#include "test_support.hpp"

namespace {

MissionItem wp(double lat, double lon, MSPAction a = MSPAction::WAYPOINT) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  return it;
}

Mission mission(std::vector<MissionItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  return m;
}

struct Rgb {
  int r, g, b;
};
Rgb pixel(const Glib::RefPtr<Gdk::Pixbuf>& pb, int x, int y) {
  const guint8* p = pb->get_pixels() + y * pb->get_rowstride() + x * pb->get_n_channels();
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST(FlatEarth, TrackOnTheFieldOfTheLongestMission) {
  testsupport::TempDir dir;
  // The second mission, a diagonal with the first point at the bottom left, is the longer.
  const std::vector<Mission> set{
      mission({wp(50, 1), wp(50.01, 1.01)}),
      mission({wp(50, 1), wp(50.005, 1.01), wp(50.01, 1.02), wp(0, 0, MSPAction::RTH)})};
  const std::string xml = dir.path() + "/two.mission";
  std::string error;
  ASSERT_TRUE(xml_io::to_xml_file(xml, set, {}, &error)) << error;
  auto pb = FlatEarth::getpixbuf(xml);
  ASSERT_TRUE(pb);
  EXPECT_EQ(pb->get_width(), 256);
  EXPECT_GT(pb->get_height(), 100);
  EXPECT_LT(pb->get_height(), 256);
  // The field at the top left corner, the stroke at both ends of the track.
  const Rgb field = pixel(pb, 2, 2);
  EXPECT_EQ(field.r, 51);
  EXPECT_EQ(field.g, 153);
  EXPECT_EQ(field.b, 5);
  for (const auto& [x, y] : {std::pair{1, pb->get_height() - 2}, std::pair{254, 1}}) {
    const Rgb stroke = pixel(pb, x, y);
    EXPECT_EQ(stroke.r, 207) << x << "," << y;
    EXPECT_EQ(stroke.g, 0);
  }

  // The same set as JSON reads by its ending.
  const std::string json = dir.path() + "/two.json";
  ASSERT_TRUE(json_io::to_json_file(json, set));
  auto pj = FlatEarth::getpixbuf(json);
  ASSERT_TRUE(pj);
  EXPECT_EQ(pj->get_height(), pb->get_height());

  // No picture: a track along one meridian, and a file that is not a mission.
  const std::string line = dir.path() + "/line.mission";
  ASSERT_TRUE(xml_io::to_xml_file(line, std::vector<Mission>{mission({wp(50, 1), wp(50.01, 1)})}));
  EXPECT_FALSE(FlatEarth::getpixbuf(line));
  EXPECT_FALSE(FlatEarth::getpixbuf(dir.path() + "/none.mission"));
}

int main(int argc, char** argv) {
  // The pixbuf's C++ wrapper needs gtkmm's types, not a display.
  Gtk::Main::init_gtkmm_internals();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
