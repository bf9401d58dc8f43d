// SPDX-License-Identifier: GPL-3.0-or-later
// MissionHomeLayer: the marker layer of the mission home marker, on the map above the layers
// made before it. The ground-station icon lives in it beside the mission home marker, which
// joins it when the mission home lands. Main loop only.
#pragma once

#include <champlain/champlain.h>

namespace gui {

class MissionHomeLayer {
 public:
  explicit MissionHomeLayer(ChamplainView* view);
  ~MissionHomeLayer();
  MissionHomeLayer(const MissionHomeLayer&) = delete;
  MissionHomeLayer& operator=(const MissionHomeLayer&) = delete;

  ChamplainMarkerLayer* hmlayer() const { return layer_; }

 private:
  ChamplainView* view_;          // referenced
  ChamplainMarkerLayer* layer_;  // referenced
};

}  // namespace gui
