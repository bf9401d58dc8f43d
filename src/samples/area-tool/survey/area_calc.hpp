// SPDX-License-Identifier: GPL-3.0-or-later
// AreaCalc: the geometry behind the area planner's survey pattern. It lays parallel,
// back-and-forth rows over a polygon: plane-vector helpers, a segment-crossing test and
// the row generator. Everything is done in a flat plane of degrees (x longitude,
// y latitude); metres enter only when the row separation is turned into degrees.
//
// It keeps no state. The planner rebuilds its mission with it on every vertex drag, so
// the generator allocates nothing but the row array, and nothing at all when it is
// handed a vector whose capacity already suffices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "survey/row_points.hpp"
#include "survey/vec.hpp"
#include "survey/xvec.hpp"

class AreaCalc {
 public:
  AreaCalc() = delete;

  // `turn` value for rows that advance to the right of the row heading; any other
  // value makes them advance to the left.
  static constexpr std::uint8_t kTurnRight = 1;
  // More rows than this are refused: a separation that small is a typing slip, and the
  // pattern could no longer be rebuilt while a vertex is dragged.
  static constexpr std::size_t kMaxRows = 10000;

  static constexpr Vec perp(const Vec& vec) { return {-vec.y, vec.x}; }
  static constexpr Vec negate(const Vec& vec) { return {-vec.x, -vec.y}; }
  static constexpr double dot(const Vec& v0, const Vec& v1) { return v0.x * v1.x + v0.y * v1.y; }
  // Exact comparison: used to tell segments that merely share an end point.
  static constexpr bool areVecsEqual(const Vec& v0, const Vec& v1) {
    return v0.x == v1.x && v0.y == v1.y;
  }
  static constexpr Vec add(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y}; }
  static constexpr Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y}; }
  static constexpr Vec scale(const Vec& vec, double factor) {
    return {vec.x * factor, vec.y * factor};
  }
  // Euclidean distance, in degrees.
  static double dist(const Vec& a, const Vec& b);

  // The crossing of the segments v0->v1 and t0->t1, none when they do not meet or only
  // share an end point. An end point lying on the other segment counts as a crossing.
  // When all four points lie on one line the fraction is not a number.
  static std::optional<XVec> linesCross(const Vec& v0, const Vec& v1, const Vec& t0, const Vec& t1);

  // Rows over the closed polygon `vertices` (the last vertex joins the first), heading
  // `angle` degrees clockwise from north, `separation` metres apart, advancing to the
  // right of the heading when `turn` is kTurnRight and to the left otherwise. Rows are
  // clipped at their first and last crossing with the polygon, so over a concave polygon
  // a row may pass outside between them; every second row is reversed so the rows can
  // be flown one after the other. A row that meets no edge is left out.
  //
  // `rows` is cleared and refilled; its capacity is reused. Returns false, with no rows,
  // when there are no vertices, the angle or separation is not a finite number, the
  // separation is not above zero, or it would give more than kMaxRows rows.
  static bool generateRows(std::span<const Vec> vertices, std::uint8_t turn, double angle,
                           double separation, std::vector<RowPoints>& rows);
  // The same into a new array; empty where the above returns false.
  static std::vector<RowPoints> generateRows(std::span<const Vec> vertices, std::uint8_t turn,
                                             double angle, double separation);
};
