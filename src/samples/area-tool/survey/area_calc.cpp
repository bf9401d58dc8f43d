// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey/area_calc.hpp"

#include <algorithm>
#include <cmath>

#include "base/check.hpp"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
// Metres in one degree of latitude.
constexpr double kMetresPerDegree = 111120.0;
// Half length of the bounding lines: far beyond any polygon drawn in degrees.
constexpr double kFar = 10000.0;
// How far the lines before and beyond the polygon stand off from it, in degrees.
constexpr double kStandOff = 0.0001;

struct Segment {
  Vec a;
  Vec b;
};

// The line through `p` along `dir`, reaching kFar each way.
Segment long_line(const Vec& p, const Vec& dir) {
  const Vec reach = AreaCalc::scale(dir, kFar);
  return {AreaCalc::sub(p, reach), AreaCalc::add(p, reach)};
}

std::optional<XVec> cross(const Segment& s0, const Segment& s1) {
  return AreaCalc::linesCross(s0.a, s0.b, s1.a, s1.b);
}

}  // namespace

double AreaCalc::dist(const Vec& a, const Vec& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::optional<XVec> AreaCalc::linesCross(const Vec& v0, const Vec& v1, const Vec& t0,
                                         const Vec& t1) {
  if (areVecsEqual(v1, t0) || areVecsEqual(v0, t0) || areVecsEqual(v1, t1) ||
      areVecsEqual(v0, t1)) {
    return std::nullopt;
  }
  // Both ends of t0->t1 strictly on one side of the line through v0 and v1, or the
  // reverse: no crossing. An end exactly on the line does not reject.
  const Vec d = sub(v1, v0);
  const Vec n = perp(d);
  const double s0 = dot(n, v0);
  const double s1 = dot(n, t0);
  const double s2 = dot(n, t1);
  if ((s1 > s0 && s2 > s0) || (s1 < s0 && s2 < s0)) {
    return std::nullopt;
  }
  const Vec m = perp(sub(t1, t0));
  const double r0 = dot(m, t0);
  const double r1 = dot(m, v0);
  const double r2 = dot(m, v1);
  if ((r1 > r0 && r2 > r0) || (r1 < r0 && r2 < r0)) {
    return std::nullopt;
  }
  // Zero over zero when all four points are on one line: the clipper ignores such a t.
  const double t = (r0 - r1) / (r2 - r1);
  return XVec{t, add(v0, scale(d, t))};
}

bool AreaCalc::generateRows(std::span<const Vec> vertices, std::uint8_t turn, double angle,
                            double separation, std::vector<RowPoints>& rows) {
  rows.clear();
  TOVO_RETURN_VAL_IF_FAIL(!vertices.empty(), false);
  if (!std::isfinite(angle) || !std::isfinite(separation) || !(separation > 0.0)) {
    return false;
  }

  const double s = std::sin(angle * kDegToRad);
  const double c = std::cos(angle * kDegToRad);
  const Vec r{s, c};
  const Vec d = turn == kTurnRight ? Vec{c, -s} : Vec{-c, s};

  // Extreme vertices along the rows (q) and across them (p); the first vertex wins a tie.
  const Vec* q_min_v = &vertices[0];
  const Vec* q_max_v = &vertices[0];
  const Vec* p_min_v = &vertices[0];
  const Vec* p_max_v = &vertices[0];
  double q_min = dot(vertices[0], r);
  double q_max = q_min;
  double p_min = dot(vertices[0], d);
  double p_max = p_min;
  double lat_min = vertices[0].y;
  double lat_max = lat_min;
  for (const Vec& v : vertices.subspan(1)) {
    const double q = dot(v, r);
    const double p = dot(v, d);
    if (q < q_min) {
      q_min = q;
      q_min_v = &v;
    }
    if (q > q_max) {
      q_max = q;
      q_max_v = &v;
    }
    if (p < p_min) {
      p_min = p;
      p_min_v = &v;
    }
    if (p > p_max) {
      p_max = p;
      p_max_v = &v;
    }
    lat_min = std::min(lat_min, v.y);
    lat_max = std::max(lat_max, v.y);
  }

  // Metres per degree across the rows: east-west metres shrink with the area's latitude,
  // and the heading blends between that and a degree of latitude. The heading is folded
  // into 0..90 for this scale only.
  const double e = kMetresPerDegree * std::cos((lat_min + lat_max) / 2.0 * kDegToRad);
  const double l = kMetresPerDegree - e;
  double a = std::fmod(angle, 360.0);
  if (a < 0.0) {
    a += 360.0;
  }
  if (a > 180.0) {
    a = 360.0 - a;
  }
  if (a > 90.0) {
    a = 180.0 - a;
  }
  const double b = separation / ((a / 90.0) * l + e);
  if (!std::isfinite(b) || !(b > 0.0)) {
    return false;
  }

  // Lines before (q1) and beyond (q2) the polygon along the rows, and on its two sides
  // across them (r1, r2); the first row lies half a separation inside r1.
  const Segment q1 = long_line(sub(*q_min_v, scale(r, kStandOff)), d);
  const Segment q2 = long_line(add(*q_max_v, scale(r, kStandOff)), d);
  const Segment r1 = long_line(*p_min_v, r);
  const Segment r2 = long_line(*p_max_v, r);
  const Vec inset = scale(d, 0.5 * b);
  const Segment first{add(r1.a, inset), add(r1.b, inset)};

  const std::optional<XVec> row_a = cross(q1, first);
  const std::optional<XVec> row_z = cross(q1, r2);
  const std::optional<XVec> row_b = cross(q2, first);
  if (!row_a || !row_z || !row_b) {
    // Only a polygon thousands of degrees across, or a separation as wide, gets here.
    return false;
  }
  const double count = std::ceil(dist(row_a->point, row_z->point) / b);
  if (!(count <= static_cast<double>(kMaxRows))) {
    return false;
  }
  const auto n_rows = static_cast<std::size_t>(count);
  rows.reserve(n_rows);

  const std::size_t n_vertices = vertices.size();
  for (std::size_t i = 0; i < n_rows; ++i) {
    const Vec step = scale(d, static_cast<double>(i) * b);
    const Vec start = add(row_a->point, step);
    const Vec end = add(row_b->point, step);

    // Clip at the first and last crossing along the row. A fraction that is not a number
    // (an edge on the row's own line) fails both comparisons and is ignored; the edges
    // next to it give its ends.
    double t_min = 99999999.0;
    double t_max = -99999999.0;
    Vec low;
    Vec high;
    bool clipped = false;
    for (std::size_t k = 0; k < n_vertices; ++k) {
      const std::optional<XVec> x =
          linesCross(start, end, vertices[k], vertices[(k + 1) % n_vertices]);
      if (!x) {
        continue;
      }
      if (x->t < t_min) {
        t_min = x->t;
        low = x->point;
        clipped = true;
      }
      if (x->t > t_max) {
        t_max = x->t;
        high = x->point;
      }
    }
    // A row that meets no edge lies outside the polygon: leave it out rather than fly
    // to latitude 0, longitude 0.
    if (!clipped) {
      continue;
    }
    // Alternate by the rows kept, so the pattern can always be flown end to end.
    if (rows.size() % 2 == 0) {
      rows.push_back({low, high});
    } else {
      rows.push_back({high, low});
    }
  }
  return true;
}

std::vector<RowPoints> AreaCalc::generateRows(std::span<const Vec> vertices, std::uint8_t turn,
                                              double angle, double separation) {
  std::vector<RowPoints> rows;
  generateRows(vertices, turn, angle, separation, rows);
  return rows;
}
