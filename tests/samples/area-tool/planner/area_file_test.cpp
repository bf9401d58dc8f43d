// SPDX-License-Identifier: GPL-3.0-or-later
// The area file: what the reader accepts and skips, and round trips under a
// decimal-comma locale.
#include "planner/area_file.hpp"

#include <gtest/gtest.h>

#include "../../../common/base/locale_guard.hpp"
#include "test_support.hpp"

using namespace testsupport;

namespace {

// One input line and what it must parse to. The coordinates are compared only when count is
// nonzero, so the zeros in the other rows are fillers.
struct LineCase {
  const char* line;
  size_t count;
  double lat;
  double lon;
};

}  // namespace

TEST(AreaFile, ReadsEachDelimiterAndSkipsWhatHoldsNoVertex) {
  const LineCase cases[] = {
      {"51.5;-1.2;", 1, 51.5, -1.2},
      {"51.5|-1.2", 1, 51.5, -1.2},
      {"51.5\t-1.2", 1, 51.5, -1.2},
      {"51.5:-1.2:7", 1, 51.5, -1.2},
      {"51.5, -1.2", 1, 51.5, -1.2},
      {"51.5;-1.2\r", 1, 51.5, -1.2},
      {"x;y", 1, 0.0, 0.0},  // no number reads as 0
      {"# 51.5;-1.2", 0, 0, 0},
      {"; 51.5;-1.2", 0, 0, 0},
      {"  #word", 0, 0, 0},  // not a comment, but a single field
      {"51.5", 0, 0, 0},
      {"   ", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // parse takes the text itself, not a path. In "51.5:-1.2:7" the third field is dropped, and
    // the "\r" of a CRLF line end does not spoil the longitude.
    auto v = AreaFile::parse(c.line);
    ASSERT_EQ(v.size(), c.count);
    // Indexing v[0] is valid only when a vertex is expected; the size check above has already
    // stopped the test on a mismatch.
    if (c.count) {
      EXPECT_DOUBLE_EQ(v[0].lat, c.lat);
      EXPECT_DOUBLE_EQ(v[0].lon, c.lon);
    }
  }
}

TEST(AreaFile, KeepsOneOrTwoVerticesAndTheirOrder) {
  auto one = AreaFile::parse("# tovo area file\n1;2;\n");
  ASSERT_EQ(one.size(), 1u);
  // The trailing delimiter adds no vertex, the blank line is passed over, and the last line counts
  // without a newline.
  auto two = AreaFile::parse("1;2;\n\n3;4;");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].lat, 3);
  EXPECT_EQ(two[1].lon, 4);
  EXPECT_TRUE(AreaFile::parse("#\n#only comments\n").empty());
}

TEST(AreaFile, WritesTheCommentLinesAndAPointUnderADecimalCommaLocale) {
  // With a decimal comma in force, a number written by the locale's rules would come out as
  // 51,123456, and the comma is also a delimiter to the reader.
  TOVO_DECIMAL_COMMA_LOCALE(de);
  TempDir d;
  const std::vector<SPos> area = {{51.123456, -1.654321}, {51.2, -1.5}, {-33.000001, 151.25}};
  std::string error;
  ASSERT_TRUE(AreaFile::write(d.file("a.txt"), area, &error)) << error;
  EXPECT_EQ(read_file(d.file("a.txt")),
            "# tovo area file\n"
            "# Valid delimiters are |;:, and <TAB>. Note \",\" is not recommended\n"
            "# for reasons of localisation.\n"
            "#\n"
            "51.123456;-1.654321;\n"
            "51.200000;-1.500000;\n"
            "-33.000001;151.250000;\n");
  auto back = AreaFile::read(d.file("a.txt"));
  EXPECT_FALSE(back.error);
  ASSERT_EQ(back.vertices.size(), area.size());
  for (size_t i = 0; i < area.size(); ++i) {
    // Six decimals are written, so rounding moves a coordinate by at most half of 0.000001, which
    // is the tolerance here.
    EXPECT_NEAR(back.vertices[i].lat, area[i].lat, 5e-7);
    EXPECT_NEAR(back.vertices[i].lon, area[i].lon, 5e-7);
  }
}

TEST(AreaFile, ReportsWhatCannotBeOpenedOrWritten) {
  TempDir d;
  auto r = AreaFile::read(d.file("missing.txt"));
  EXPECT_TRUE(r.vertices.empty());
  ASSERT_TRUE(r.error);
  EXPECT_NE(r.error->find("missing.txt"), std::string::npos) << *r.error;
  std::string error;
  // The vertex list is empty, but the call must still fail because the parent folder does not
  // exist.
  EXPECT_FALSE(AreaFile::write(d.file("no/such/folder/a.txt"), {}, &error));
  EXPECT_FALSE(error.empty());
}
