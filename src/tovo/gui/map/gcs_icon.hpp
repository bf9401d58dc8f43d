// SPDX-License-Identifier: GPL-3.0-or-later
// gui::GCSIcon: where the operator stands, as an icon on the map. Hidden until the user
// switches it on, draggable, and moved by the ground station's own GPS when gpsd is
// configured (setting "gpsd-host"; GcsFollower decides which reports move it).
//
// It implements the core's GCSIcon, which asks where the ground station is. The window
// makes it once, in the mission home's layer. Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <memory>
#include <optional>

#include "core/neighbours/gcs_icon.hpp"
#include "core/overlays/gcs_follower.hpp"

namespace gui {

class GCSIcon : public ::GCSIcon {
 public:
  // The icon in `layer` at "misc-icon-size", and the follower of gpsd on `port` when
  // "gpsd-host" is set. Null when "gcs.svg" cannot be loaded (no icon, no reader).
  static std::unique_ptr<GCSIcon> create(ChamplainMarkerLayer* layer, Timers& timers,
                                         uint16_t port = GpsdReader::default_port);
  ~GCSIcon() override;
  GCSIcon(const GCSIcon&) = delete;
  GCSIcon& operator=(const GCSIcon&) = delete;

  // ---- the core's interface ----
  std::optional<geo::Position> get_location() const override;
  void set_visible(bool visible) override;

  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  void set_location(double lat, double lon);
  // Moves the icon only while it still stands at exactly 0,0 (its first switching on).
  void default_location(double lat, double lon) override;
  // The position and true while shown; -91, -181 and false while hidden.
  bool get_location(double& lat, double& lon) const;

  ChamplainLabel* icon() const { return icon_; }
  const GcsFollower* follower() const { return follower_.get(); }

 private:
  GCSIcon(ChamplainMarkerLayer* layer, ChamplainLabel* icon);

  ChamplainMarkerLayer* layer_;  // referenced
  ChamplainLabel* icon_;         // referenced; the layer holds it too
  std::unique_ptr<GcsFollower> follower_;
};

}  // namespace gui
