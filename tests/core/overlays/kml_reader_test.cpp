// SPDX-License-Identifier: GPL-3.0-or-later
// The KML reader on small files: colours, styles through ids and style maps, direct
// geometries only, namespace prefixes, and KMZ files unpacked by the real unzip.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/overlays/kml_reader.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) { return std::string(KML_FIXTURES) + "/" + name; }

bool empty_folder(const std::string& path) { return fs::is_empty(path); }

// Packs `folder`'s contents (kept as they are, links as links) into `kmz`.
void pack(const std::string& folder, const std::string& kmz) {
  const auto r = testsupport::run_process({"zip", "-q", "-r", "-y", kmz, "."}, {}, folder);
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST(KmlColour, AabbggrrBecomesRrggbbaa) {
  struct Case {
    std::optional<std::string> kml;
    const char* map;
  };
  const Case cases[] = {
      {"ff0000ff", "#ff0000ff"},     // opaque red
      {"7f00ff00", "#00ff007f"},     // half-transparent green
      {" 80FfA0b1\n", "#b1A0Ff80"},  // blanks around, the digits kept
      {std::nullopt, "#faf976ff"},  {"", "#faf976ff"},         {"ff0000f", "#faf976ff"},
      {"ff0000ff00", "#faf976ff"},  {"gg0000ff", "#faf976ff"}, {"ff 0000ff", "#faf976ff"},
  };
  for (const auto& c : cases) EXPECT_EQ(kml::map_colour(c.kml), c.map) << c.kml.value_or("none");
}

TEST(KmlReader, PlacemarksWithTheirStyles) {
  const testsupport::LogTail log;
  const auto doc = kml::read(fixture("styles.kml"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->name, "Flying field");
  EXPECT_EQ(doc->file, fixture("styles.kml"));
  EXPECT_EQ(log.lines_with("Kml loaded " + fixture("styles.kml") + " (Flying field)").size(), 1u);

  // The geometry inside MultiGeometry and the point without coordinates are not there.
  ASSERT_EQ(doc->items.size(), 5u);
  const auto& boundary = doc->items[0];
  EXPECT_EQ(boundary.type, "Polygon");
  EXPECT_EQ(boundary.name, "Boundary");
  EXPECT_TRUE(boundary.styleinfo.styled);
  EXPECT_EQ(boundary.styleinfo.line_colour, "ff0000ff");
  EXPECT_EQ(boundary.styleinfo.poly_colour, "7f00ff00");
  ASSERT_EQ(boundary.pts.size(), 4u);
  EXPECT_DOUBLE_EQ(boundary.pts[0].lat, 50.5);
  EXPECT_DOUBLE_EQ(boundary.pts[0].lon, -1.5);
  EXPECT_DOUBLE_EQ(boundary.pts[2].lat, 50.6);
  EXPECT_DOUBLE_EQ(boundary.pts[2].lon, -1.4);

  // The style map's "normal" pair, not the highlight pair before it.
  const auto& runway = doc->items[1];
  EXPECT_EQ(runway.type, "LineString");
  EXPECT_EQ(runway.styleinfo.line_colour, "ffff0000");

  // An id holding a quote is found like any other; the altitude is ignored.
  const auto& pits = doc->items[2];
  EXPECT_EQ(pits.type, "Point");
  EXPECT_EQ(pits.name, "Pits");
  EXPECT_EQ(pits.styleinfo.point_colour, "ff123456");
  ASSERT_EQ(pits.pts.size(), 1u);
  EXPECT_DOUBLE_EQ(pits.pts[0].lat, 50.57);
  EXPECT_DOUBLE_EQ(pits.pts[0].lon, -1.43);

  // A reference that leads nowhere: no style, so every colour is the default.
  const auto& unstyled = doc->items[3];
  EXPECT_FALSE(unstyled.styleinfo.styled);
  EXPECT_FALSE(unstyled.styleinfo.line_colour);
  EXPECT_EQ(kml::map_colour(unstyled.styleinfo.poly_colour), kml::DEFAULT_COLOUR);

  // The placemark's own style; a PolyStyle without a colour leaves the polygon unfilled.
  const auto& inline_style = doc->items[4];
  EXPECT_EQ(inline_style.name, "Inline");
  EXPECT_EQ(inline_style.styleinfo.line_colour, "80ffffff");
  EXPECT_FALSE(inline_style.styleinfo.poly_colour);
}

TEST(KmlReader, NamespacePrefixesAreAccepted) {
  const auto doc = kml::read(fixture("prefixed.kml"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->name, "Prefixed");
  ASSERT_EQ(doc->items.size(), 1u);
  EXPECT_EQ(doc->items[0].type, "LineString");
  EXPECT_EQ(doc->items[0].name, "No-fly");
  EXPECT_EQ(doc->items[0].styleinfo.line_colour, "ff0000ff");
  ASSERT_EQ(doc->items[0].pts.size(), 2u);
  EXPECT_DOUBLE_EQ(doc->items[0].pts[1].lat, 51.5);
}

TEST(KmlReader, WhatIsNoDocumentIsRefused) {
  const testsupport::LogTail log;
  EXPECT_FALSE(kml::parse("this is not xml", "plain.kml"));
  EXPECT_FALSE(kml::parse("", "empty.kml"));
  // Entities are never expanded: such a document is refused as the mission files are.
  EXPECT_FALSE(kml::parse("<!DOCTYPE kml [<!ENTITY a \"aaaa\">]><kml><name>&a;</name></kml>",
                          "entities.kml"));
  EXPECT_FALSE(kml::read("/nonexistent/overlay.kml"));
  EXPECT_EQ(log.messages(), "");
  // A tuple without a latitude reads 0 there.
  const auto doc = kml::parse(
      "<kml><Placemark><LineString><coordinates>4.5 6,7</coordinates></LineString>"
      "</Placemark></kml>",
      "short.kml");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->items.size(), 1u);
  EXPECT_DOUBLE_EQ(doc->items[0].pts[0].lat, 0.0);
  EXPECT_DOUBLE_EQ(doc->items[0].pts[0].lon, 4.5);
  EXPECT_DOUBLE_EQ(doc->items[0].pts[1].lat, 7.0);
}

class Kmz : public ::testing::Test {
 protected:
  testsupport::TempDir files;  // the KMZ files and what goes into them
  testsupport::TempDir tmp;    // the reader's temporary folders
  testsupport::LogTail log;

  std::string make(const std::string& name, const std::string& kml_path) {
    const std::string content = files.file(name + ".d");
    fs::create_directories(fs::path(content + "/" + kml_path).parent_path());
    fs::copy_file(fixture("styles.kml"), content + "/" + kml_path);
    const std::string kmz = files.file(name + ".kmz");
    pack(content, kmz);
    return kmz;
  }
};

TEST_F(Kmz, TheKmlAtTheTopIsReadUnderTheKmzName) {
  const std::string kmz = make("field", "doc.kml");
  const auto doc = kml::read_kmz(kmz, tmp.path());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->file, kmz);
  EXPECT_EQ(doc->items.size(), 5u);
  EXPECT_EQ(log.lines_with("Kml loaded " + kmz + " (Flying field)").size(), 1u);
  EXPECT_TRUE(empty_folder(tmp.path()));

  // A name relative to the current folder still names the same file for unzip.
  const std::string here = fs::current_path();
  fs::current_path(files.path());
  const auto relative = kml::read_kmz("field.kmz", tmp.path());
  fs::current_path(here);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->items.size(), 5u);
}

TEST_F(Kmz, AKmlInASubfolderIsNotFound) {
  const std::string kmz = make("nested", "files/doc.kml");
  EXPECT_FALSE(kml::read_kmz(kmz, tmp.path()));
  EXPECT_EQ(log.lines_with("Failed to find kml in " + kmz).size(), 1u);
  EXPECT_TRUE(empty_folder(tmp.path()));
}

TEST_F(Kmz, WhatUnzipRefusesIsReported) {
  const std::string kmz = files.file("broken.kmz");
  testsupport::write_file(kmz, "PK but not a zip at all");
  EXPECT_FALSE(kml::read_kmz(kmz, tmp.path()));
  EXPECT_EQ(log.lines_with("unzip failed to decompress " + kmz).size(), 1u);
  EXPECT_TRUE(empty_folder(tmp.path()));
}

TEST_F(Kmz, WithoutUnzipOnThePath) {
  const std::string kmz = make("field", "doc.kml");
  const std::string path = g_getenv("PATH");
  g_setenv("PATH", files.path().c_str(), TRUE);
  const auto doc = kml::read_kmz(kmz, tmp.path());
  g_setenv("PATH", path.c_str(), TRUE);
  EXPECT_FALSE(doc);
  EXPECT_EQ(log.lines_with("KMZ error: ").size(), 1u);
  EXPECT_TRUE(empty_folder(tmp.path()));
}

TEST_F(Kmz, ALinkInsideIsRemovedNotFollowed) {
  // Files outside that a link in the archive points at survive the clean-up.
  const std::string outside = files.file("outside");
  fs::create_directories(outside);
  testsupport::write_file(outside + "/keep.txt", "kept");
  const std::string content = files.file("linked.d");
  fs::create_directories(content);
  fs::copy_file(fixture("styles.kml"), content + "/doc.kml");
  fs::create_directory_symlink(outside, content + "/outside");
  const std::string kmz = files.file("linked.kmz");
  pack(content, kmz);

  EXPECT_TRUE(kml::read_kmz(kmz, tmp.path()));
  EXPECT_TRUE(empty_folder(tmp.path()));
  EXPECT_EQ(testsupport::read_file(outside + "/keep.txt"), "kept");
}

}  // namespace
