// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace logpull::ports {

namespace {

// ttyACM2 before ttyACM10.
bool name_before(const std::string& a, const std::string& b) {
  // Walks both names together, comparing runs of digits as numbers and other characters by value.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      std::string na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      // Leading zeros go, so that length can stand for size. For all zeros find_first_not_of gives
      // npos, which min cuts to the length, leaving an empty text that sorts before every other
      // number.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer number is the larger: "2" has one digit and "10" two, so
      // 2 comes first. Comparing digits as text also avoids overflow on long runs.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name ran out first, and the one with less left sorts first: "ttyACM" before "ttyACM0".
  return a.size() - i < b.size() - j;
}

// A file that cannot be opened gives an empty text, which matches neither id.
std::string first_line(const fs::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// The USB device a tty hangs off: the nearest ancestor with both id files.
std::optional<fs::path> usb_device_of(const fs::path& dev, const fs::path& root) {
  std::error_code ec;
  for (fs::path d = dev; !d.empty(); d = d.parent_path()) {
    if (fs::exists(d / "idVendor", ec) && fs::exists(d / "idProduct", ec)) return d;
    // The root itself is still examined before the walk stops. The second test ends it at "/",
    // whose parent is "/" again.
    if (d == root || d == d.root_path()) break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> enumerate_ports(const std::string& sysfs_root, std::string& error) {
  std::error_code ec;
  // Device paths are resolved through symlinks below, so the root must be resolved too or the walk
  // up would not recognise it.
  fs::path root = fs::weakly_canonical(sysfs_root, ec);
  if (ec) root = sysfs_root;
  fs::path ttys = fs::path(sysfs_root) / "class" / "tty";
  std::vector<std::string> names;
  fs::directory_iterator it(ttys, ec);
  if (ec) {
    error = "list " + ttys.string() + ": " + ec.message();
    return std::nullopt;
  }
  for (const auto& e : it) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting makes the choice among several matching ports
  // repeatable.
  std::sort(names.begin(), names.end(), name_before);
  for (const auto& name : names) {
    if (name.empty()) continue;
    // The entry is a symlink; resolving it gives a path whose parents are the hardware the tty
    // belongs to.
    fs::path dev = fs::canonical(ttys / name / "device", ec);
    if (ec) continue;  // virtual terminals and ptys have no device
    auto usb = usb_device_of(dev, root);
    if (!usb) continue;
    if (first_line(*usb / "idVendor") == kVendorId && first_line(*usb / "idProduct") == kProductId)
      return "/dev/" + name;
  }
  return std::string();
}

}  // namespace logpull::ports
