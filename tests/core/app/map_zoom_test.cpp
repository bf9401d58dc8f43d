// SPDX-License-Identifier: GPL-3.0-or-later
// The map's centring and zoom rules over a view made of numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/map_zoom.hpp"
#include "log_capture.hpp"

namespace {

// A view whose visible box halves with each zoom level: 360 degrees wide and 180 high at
// level 0, around its centre.
class NumberView : public map_zoom::ViewGeometry {
 public:
  int min_zoom() const override { return 1; }
  int max_zoom() const override { return 19; }
  int zoom() const override { return zoom_; }
  void set_zoom(int zoom) override { zoom_ = zoom; }
  void centre_on(double lat, double lon) override { centre_ = {lat, lon}; }
  MapView::BBox visible_box(int zoom) const override {
    const double w = 180.0 / std::ldexp(1.0, zoom), h = 90.0 / std::ldexp(1.0, zoom);
    return {centre_.lon - w, centre_.lat - h, centre_.lon + w, centre_.lat + h};
  }
  geo::Position centre_{50.0, -1.0};
  int zoom_ = 12;
};

TEST(MapZoom, TheHighestLevelThatStrictlyHoldsTheBox) {
  NumberView view;
  // 0.01 degrees either way: the height limits it to level 13 (90 / 8192 > 0.01).
  const MapView::BBox small{-1.01, 49.99, -0.99, 50.01};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &small), 13);
  // The box of level 10 itself is not held strictly by level 10.
  const MapView::BBox exact = view.visible_box(10);
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &exact), 9);
  // Wider than the lowest level: the minimum.
  const MapView::BBox world{-179.0, -89.0, 179.0, 89.0};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &world), 1);
  // A box beside the view is never held.
  const MapView::BBox away{100.0, 10.0, 100.1, 10.1};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &away), 1);

  testsupport::LogCapture log;
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, nullptr), 0);
  ASSERT_EQ(log.count(), 1);
  EXPECT_NE(log.messages()[0].text.find("bb != NULL"), std::string::npos);
}

TEST(MapZoom, ZoomSanityHoldsTheViewInItsRange) {
  NumberView view;
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 14));
  EXPECT_EQ(view.zoom(), 12);
  EXPECT_FALSE(map_zoom::check_zoom_sanity(view, 20));
  EXPECT_EQ(view.zoom(), 19);
  EXPECT_FALSE(map_zoom::check_zoom_sanity(view, 0));
  EXPECT_EQ(view.zoom(), 1);
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 1));
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 19));
}

TEST(MapZoom, CentringRemembersTheCentre) {
  NumberView view;
  geo::Position last;
  map_zoom::centre_on(view, last, 51.5, -0.12);
  EXPECT_DOUBLE_EQ(last.lat, 51.5);
  EXPECT_DOUBLE_EQ(last.lon, -0.12);
  EXPECT_DOUBLE_EQ(view.centre_.lat, 51.5);
}

}  // namespace
