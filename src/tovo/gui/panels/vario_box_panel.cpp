// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/vario_box_panel.hpp"

#include <cstdio>

#include "base/tovo_utils.hpp"
#include "core/panels/flight_font.hpp"
#include "core/panels/flight_markup.hpp"
#include "gui/widgets/mono_font.hpp"

namespace {

// Shows one of three arrow pictures with the vertical speed under it. The order of this table is
// the numbering that update() picks from and arrow() loads by: 0 up, 1 down, 2 level. update()
// works out the markup first, reloads if the font size changed, then asks arrow() for the picture,
// which is read from disk at its first use and kept until the size changes.
constexpr std::array<const char*, 3> kFiles = {"up-arrow.svg", "down-arrow.svg",
                                               "double-arrow.svg"};

}  // namespace

VarioBoxPanel::VarioBoxPanel() {
  for (size_t i = 0; i < kFiles.size(); ++i)
    paths_[i] = TovoUtils::find_conf_file(kFiles[i], "pixmaps");
  // Set before the first update(), which passes it on to the markup.
  mono_ = MonoFont::fixed() ? "face=\"monospace\"" : "";
  box_.pack_start(image_, true, true, 0);
  box_.pack_start(label_, true, true, 0);
  update(true, 0);
  box_.show_all();
}

void VarioBoxPanel::load(unsigned font) {
  loaded_size_ = font;
  for (auto& p : pixbufs_) p.reset();
  // Assume that all three can be loaded, then lower the limit to the first missing path: with only
  // index 1 missing, arrow 0 can still be shown.
  stop_ = kFiles.size();
  for (size_t i = 0; i < kFiles.size(); ++i) {
    if (paths_[i]) continue;
    std::fprintf(stderr, "loading pixmaps: cannot find %s in pixmaps\n", kFiles[i]);
    stop_ = i;
    return;
  }
}

Glib::RefPtr<Gdk::Pixbuf> VarioBoxPanel::arrow(int which) {
  const auto i = static_cast<size_t>(which);
  if (i >= stop_ || pixbufs_[i]) return i < stop_ ? pixbufs_[i] : Glib::RefPtr<Gdk::Pixbuf>{};
  // The side of the square the picture must fit, its aspect ratio kept: size 20 gives 80 pixels.
  const int px = static_cast<int>(4 * loaded_size_);
  try {
    pixbufs_[i] = Gdk::Pixbuf::create_from_file(*paths_[i], px, px, true);
  } catch (const Glib::Error& e) {
    std::fprintf(stderr, "loading pixmaps: %s\n", e.what().c_str());
    stop_ = i;
  }
  return pixbufs_[i];
}

void VarioBoxPanel::update(bool visible, int vario) {
  if (!visible) return;
  const auto v = flight_markup::vario(vario, FlightFont::fh1(), mono_);
  if (v.font != loaded_size_) load(v.font);
  const int which = v.arrow == flight_markup::Arrow::up     ? 0
                    : v.arrow == flight_markup::Arrow::down ? 1
                                                            : 2;
  if (auto pixbuf = arrow(which)) {
    image_.set(pixbuf);
    shown_ = which;
  } else {
    image_.clear();
    shown_ = -1;
  }
  label_.set_markup(v.markup);
}
