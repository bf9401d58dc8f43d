// SPDX-License-Identifier: GPL-3.0-or-later
// NeighbourLog: the one log that every recording neighbour writes, and the formatting of
// the calls in it.
//
// Each call becomes one entry "Interface.member(arg, arg)": texts as they are, numbers in
// the C locale (shortest form), bools as true/false, enumerations by their nick (or number),
// absent optionals as "none" and records by their main fields, "{field=value ...}". The log
// also keeps faults: a text that is not valid UTF-8, or markup that does not parse, as the
// screen would refuse them. File names are bytes and are not checked.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/enum_table.hpp"
#include "base/geo.hpp"
#include "core/neighbours/bbox_dialog.hpp"
#include "core/neighbours/dirty_dialog.hpp"
#include "core/neighbours/gps_info_view.hpp"
#include "core/neighbours/list_box.hpp"
#include "core/neighbours/otx_dialog.hpp"
#include "core/places/safe_home.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"
#include "mission/mission.hpp"
#include "telemetry/radar_plot.hpp"
#include "telemetry/telem_records.hpp"

class NeighbourLog {
 public:
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  void fault(std::string what) { faults_.push_back(std::move(what)); }

  const std::vector<std::string>& entries() const { return entries_; }
  // Texts and markup the screen would refuse, as "Interface.member: what".
  const std::vector<std::string>& faults() const { return faults_; }
  // The entries, one per line.
  std::string text() const;
  // How many entries begin with `prefix` ("NavStatus." or "NavStatus.update(").
  size_t count(std::string_view prefix) const;
  bool contains(std::string_view entry) const;
  // The latest entry, empty when there is none.
  std::string last() const { return entries_.empty() ? std::string() : entries_.back(); }
  void clear() {
    entries_.clear();
    faults_.clear();
  }

 private:
  std::vector<std::string> entries_;
  std::vector<std::string> faults_;
};

// A text argument that is Pango markup.
struct Markup {
  std::string_view text;
};
// A file name or URI: any bytes.
struct Path {
  std::string_view text;
};

template <class E>
concept HasEnumTable = requires {
  EnumTraits<E>::entries;
};

// Builds one entry argument by argument.
class LogCall {
 public:
  LogCall(NeighbourLog& log, std::string_view iface, std::string_view member);

  void arg(bool b) { put(b ? "true" : "false"); }
  void arg(const char* s) { arg(std::string_view(s)); }
  void arg(const std::string& s) { arg(std::string_view(s)); }
  void arg(std::string_view s);
  void arg(Markup m);
  void arg(Path p);
  template <class T>
  requires(std::is_integral_v<T> && !std::same_as<T, bool>) void arg(T n) {
    put(std::to_string(n));
  }
  void arg(double d);
  void arg(float f);
  template <class E>
  requires std::is_enum_v<E>
  void arg(E e) {
    if constexpr (HasEnumTable<E>) {
      if (const auto* entry = enums::find(e)) {
        put(entry->nick);
        return;
      }
    }
    arg(enums::to_underlying(e));
  }
  template <class T>
  void arg(const std::optional<T>& o) {
    if (o) {
      arg(*o);
    } else {
      put("none");
    }
  }

  void arg(const Mission& m);
  void arg(const std::vector<Mission>& missions);
  void arg(const RadarPlot& r);
  void arg(const SafeHome& h);
  void arg(const CurrData& c);
  void arg(const Odostats& o);
  void arg(const TelemStats& t);
  void arg(const MSP_ALTITUDE& a);
  void arg(const MSP_ATTITUDE& a);
  void arg(const MSP_COMP_GPS& c);
  void arg(const MSP_NAV_STATUS& n);
  void arg(const MSP_GPSSTATISTICS& g);
  void arg(const MSP_RADIO& r);
  void arg(const MSP_NAV_POSHOLD& p);
  void arg(const MSP_FW_CONFIG& f);
  void arg(const MSP_NAV_CONFIG& n);
  void arg(const LTM_AFRAME& a);
  void arg(const LTM_SFRAME& s);
  void arg(const MavMAVLINK_VFR_HUD& h);
  void arg(const MavMAVLINK_ATTITUDE& a);
  void arg(const GPSInfoView::Labels& l);

  // Writes the entry.
  void end();

 private:
  void put(std::string_view piece);
  // "{a=1 b=2}" from name, value pairs already formatted.
  void put_record(std::initializer_list<std::pair<std::string_view, std::string>> fields);
  void check_utf8(std::string_view s);

  NeighbourLog& log_;
  std::string where_;
  std::string text_;
  bool first_ = true;
};

// The base of every recording neighbour.
class Recorder {
 protected:
  Recorder(NeighbourLog& log, std::string_view iface) : log_(log), iface_(iface) {}

  template <class... A>
  void rec(std::string_view member, const A&... args) const {
    LogCall call(log_, iface_, member);
    (call.arg(args), ...);
    call.end();
  }

  NeighbourLog& log_;

 private:
  std::string_view iface_;
};
