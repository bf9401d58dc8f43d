// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/traffic_list.hpp"

// Keeps two structures in step: the list holds the plots, and the hash index maps an identity to
// its list iterator. This works because std::list iterators stay valid while other entries are
// added or erased.
RadarPlot* TrafficList::find(uint32_t id) {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &*it->second;
}

const RadarPlot* TrafficList::find(uint32_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &*it->second;
}

RadarPlot& TrafficList::add(uint32_t id) {
  auto it = plots_.emplace(plots_.end());
  it->id = id;
  // A second add of the same id would overwrite this slot and leave the older plot in the list,
  // out of reach of find().
  index_[id] = it;
  return *it;
}

bool TrafficList::remove(uint32_t id) {
  auto it = index_.find(id);
  if (it == index_.end()) return false;
  plots_.erase(it->second);
  index_.erase(it);
  return true;
}

TrafficList::iterator TrafficList::erase(iterator it) {
  // The index entry goes first because its key is read from the node that the next line destroys.
  index_.erase(it->id);
  return plots_.erase(it);
}

void TrafficList::clear() {
  index_.clear();
  plots_.clear();
}
