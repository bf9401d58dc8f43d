// SPDX-License-Identifier: GPL-3.0-or-later
// gcs_debug: whether the ground-station position code writes its log lines ("GCSLOC:").
// The main application sets it from the GCSLOC bit of its debug flags; main loop only.
#pragma once

namespace gcs_debug {
inline bool debug = false;
}  // namespace gcs_debug
