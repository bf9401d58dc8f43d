// SPDX-License-Identifier: GPL-3.0-or-later
// TrafficList: the other aircraft the radar sources report, one RadarPlot per identity.
//
// Entries keep the order in which they were first heard (the dump lists them so) and are
// found by identity through an index, so a report costs the same whether a handful of
// aircraft are listed or the hundreds an SBS feed brings near an airport. The list owns
// its entries; a pointer or reference to one stays valid until that entry is erased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "telemetry/radar_plot.hpp"

class TrafficList {
 public:
  using iterator = std::list<RadarPlot>::iterator;
  using const_iterator = std::list<RadarPlot>::const_iterator;

  // The entry with that identity, or null.
  RadarPlot* find(uint32_t id);
  const RadarPlot* find(uint32_t id) const;
  // A new entry with that identity, at the end; there must be none yet.
  RadarPlot& add(uint32_t id);
  // Erases the entry with that identity; false when there is none.
  bool remove(uint32_t id);
  // Erases the entry at `it`; the entry after it.
  iterator erase(iterator it);
  void clear();

  size_t size() const { return plots_.size(); }
  bool empty() const { return plots_.empty(); }
  iterator begin() { return plots_.begin(); }
  iterator end() { return plots_.end(); }
  const_iterator begin() const { return plots_.begin(); }
  const_iterator end() const { return plots_.end(); }

 private:
  std::list<RadarPlot> plots_;
  std::unordered_map<uint32_t, iterator> index_;
};
