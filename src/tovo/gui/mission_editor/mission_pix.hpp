// SPDX-License-Identifier: GPL-3.0-or-later
// gui::MissionPix: the map snapshot kept beside a mission file, for the file chooser's
// preview. It implements the core's MissionPix over the window's map and the editor's
// markers; the core asks for it after the mission is saved, with the mission shown in the
// map view. The mission's points are laid on the map for the picture and taken away again.
#pragma once

#include <champlain-gtk/champlain-gtk.h>

#include <string>

#include "core/neighbours/mission_pix.hpp"

namespace gui {

class TOVOMarkers;

class MissionPix : public ::MissionPix {
 public:
  MissionPix(GtkChamplainEmbed* embed, TOVOMarkers& markers) : embed_(embed), markers_(markers) {}

  void get_mission_pix(const Mission& mission, std::string_view file) override;

  // Writes the snapshot of ms into `path` (the cache path of mfn when empty). False without
  // a file name or a map window with a size, or when the picture cannot be written.
  static bool write_snapshot(GtkChamplainEmbed* e, TOVOMarkers& mk, const Mission& ms,
                             const std::string& mfn, const std::string& path = {});

 private:
  GtkChamplainEmbed* embed_;
  TOVOMarkers& markers_;
};

}  // namespace gui
