// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/mission_pix.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "base/gobj.hpp"
#include "link/protocol/msp_action.hpp"

namespace mission_pix {

std::string cached_mission_image(const std::string& mfn, const std::string& cache_dir) {
  std::string dir = cache_dir;
  if (dir.empty()) {
    gobj::Str d{g_build_filename(g_get_user_cache_dir(), "tovo", nullptr)};
    dir = d.get();
    g_mkdir_with_parents(dir.c_str(), 0700);  // a failure shows as no picture later
  }
  std::string name = mfn;
  const std::string ext = ".mission";
  const bool has_ext =
      name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
  if (!has_ext) {
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot) + ext;
  }
  gobj::Str md5{g_compute_checksum_for_string(G_CHECKSUM_MD5, name.c_str(), -1)};
  const std::string file = std::string(md5.get()) + ".png";
  gobj::Str path{g_build_filename(dir.c_str(), file.c_str(), nullptr)};
  return path.get();
}

std::optional<Size> snapshot_size(int w, int h) {
  if (w <= 0 || h <= 0) return std::nullopt;
  if (w > h) return Size{256, h * 256 / w};
  return Size{w * 256 / h, 256};
}

}  // namespace mission_pix

namespace flat_earth {

namespace {

// Degrees to the field's units (a tenth of a metre per unit, near enough).
constexpr double SCALE = 1.113195 * 1000000;

bool drawn(int32_t action) {
  return action == static_cast<int32_t>(MSPAction::WAYPOINT) ||
         action == static_cast<int32_t>(MSPAction::POSHOLD_UNLIM) ||
         action == static_cast<int32_t>(MSPAction::POSHOLD_TIME);
}

}  // namespace

const Mission* longest(const std::vector<Mission>& missions) {
  const Mission* best = nullptr;
  for (const auto& m : missions) {
    if (!best || m.size() > best->size()) best = &m;
  }
  return best && best->size() > 0 ? best : nullptr;
}

std::optional<Track> track(const Mission& ms) {
  const auto ways = ms.ways();
  if (ways.empty()) return std::nullopt;
  const double lat0 = ways[0].lat, lon0 = ways[0].lon;
  const double k = std::clamp(std::cos(lat0 * M_PI / 180.0), 0.01, 1.0);
  std::vector<std::pair<double, double>> xy;
  double minx = 0, maxx = 0, miny = 0, maxy = 0;
  for (const auto& it : ways) {
    if (!drawn(it.action)) continue;
    const double x = (it.lon - lon0) * k * SCALE;
    const double y = (it.lat - lat0) * SCALE;
    if (xy.empty()) {
      minx = maxx = x;
      miny = maxy = y;
    }
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
    xy.emplace_back(x, y);
  }
  if (xy.empty()) return std::nullopt;
  const double xe = maxx - minx, ye = maxy - miny;
  Track t;
  double v = 0;
  if (xe > ye) {
    v = 256.0 / xe;
    t.width = 256;
    t.height = static_cast<int>(ye * v + 0.5);
  } else {
    if (ye <= 0) return std::nullopt;
    v = 256.0 / ye;
    t.height = 256;
    t.width = static_cast<int>(xe * v + 0.5);
  }
  if (t.width == 0 || t.height == 0) return std::nullopt;
  for (const auto& [x, y] : xy) t.points.emplace_back((x - minx) * v, (maxy - y) * v);
  return t;
}

}  // namespace flat_earth
