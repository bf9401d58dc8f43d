// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/flysky_decoder.hpp"

#include <glib.h>

#include <cstdio>

namespace {

// Turns FlySky telemetry frames into one accumulated record: decode() stores the leading byte as
// the signal value, then walks four-byte entries and hands each id and value to apply(), which
// scales it into its field. Latitude and longitude are sums, so without a reset() between position
// updates they keep growing. The functions in namespace flysky share one static decoder.
int16_t as_i16(uint16_t v) { return static_cast<int16_t>(v); }
// A position entry in 1e-7 degree: hundredths of a degree times 100000 reach beyond 32 bits.
int64_t position(uint16_t v, int64_t scale) { return as_i16(v) * scale; }

void apply(FLYSKYTelem& t, uint8_t id, uint16_t v) {
  switch (static_cast<FLYSKYFunc>(id)) {
    case FLYSKYFunc::VBAT: t.vbat = v / 100.0; break;
    case FLYSKYFunc::STATUS: t.status = v; break;
    case FLYSKYFunc::HEADING: t.heading = v / 100; break;
    case FLYSKYFunc::CURR: t.curr = v / 100.0; break;
    case FLYSKYFunc::ALT: t.alt = as_i16(v) / 100; break;  // signed cm: below the take-off point
    case FLYSKYFunc::HOMEDIRN: t.homedirn = v; break;
    case FLYSKYFunc::HOMEDIST: t.homedist = v; break;
    case FLYSKYFunc::COG: t.cog = as_i16(v); break;
    case FLYSKYFunc::GALT: t.galt = as_i16(v); break;
    // A coordinate arrives as a coarse and a fine entry, in either order, hence the addition:
    // coarse 5012 gives 501200000, fine 3456 adds 34560, together 50.123456 degrees.
    case FLYSKYFunc::LAT1: t.lat += position(v, 10); break;
    case FLYSKYFunc::LON1: t.lon += position(v, 10); break;
    case FLYSKYFunc::LAT0: t.lat += position(v, 100000); break;
    case FLYSKYFunc::LON0: t.lon += position(v, 100000); break;
    case FLYSKYFunc::SPEED: t.speed = v / 3.6; break;
    default:  // unknown ids change no field
      break;
  }
}

}  // namespace

bool FlyskyDecoder::decode(std::span<const uint8_t> frame) {
  if (frame.empty()) return false;
  telem_.rssi = frame[0];
  for (size_t i = 0; i < kEntries; i++) {
    const size_t o = 1 + 4 * i;
    // A cut-off entry, or 0xFF in either of its first two bytes, ends the list; whatever follows
    // is ignored.
    if (o + 4 > frame.size() || frame[o] == 0xFF || frame[o + 1] == 0xFF) break;
    const uint8_t id = frame[o + 1];
    const uint16_t v = static_cast<uint16_t>(frame[o + 2] | (frame[o + 3] << 8));
    apply(telem_, id, v);
    // Bits stay set until reset(), and unknown ids set one too, so a true result does not prove
    // that this frame changed a field.
    telem_.mask = static_cast<int32_t>(static_cast<uint32_t>(telem_.mask) | (1u << (id & 31)));
  }
  return telem_.mask != 0;
}

void FlyskyDecoder::reset() {
  // Must precede the clearing below, since the printout reads the record being dropped; only one
  // reset in a hundred prints.
  if (resets_ % 100 == 0) {
    const std::string s = show_telem();
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
  }
  telem_ = FLYSKYTelem{};
  resets_++;
}

std::string FlyskyDecoder::show_telem() const {
  const int s = telem_.status;
  // The status packs decimal digits: 12573 means 12 satellites, fix 3 with home true, hdop 71 and
  // mode 3; 12273 would give fix 2 and home false.
  const int fix = (s % 1000) >= 500 ? 3 : ((s % 1000) / 100) & 3;
  const char* home = (s % 1000) >= 500 ? "true" : "false";
  // The second modulo keeps the index within 0 to 9 even for a negative status.
  const int m = ((s % 10) + 10) % 10;
  // A debugging printout: the decimal mark is always '.'.
  char vbat[G_ASCII_DTOSTR_BUF_SIZE], lat[G_ASCII_DTOSTR_BUF_SIZE];
  char lon[G_ASCII_DTOSTR_BUF_SIZE], speed[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_formatd(vbat, sizeof vbat, "%.2f", telem_.vbat);
  g_ascii_formatd(lat, sizeof lat, "%f", telem_.lat / 10000000.0);
  g_ascii_formatd(lon, sizeof lon, "%f", telem_.lon / 10000000.0);
  g_ascii_formatd(speed, sizeof speed, "%.1f", telem_.speed);
  gchar* text = g_strdup_printf(
      "Status %d, Mode %s (%d) , nsat %d, fix %d, hdop %d, home %s\n"
      "VBat: %s V\nRSSI: %d %%\nAlt: %d m\nHDirn: %d deg\nHDist: %d m\nCog: %d deg\n"
      "Hdr: %d deg\nlat: %s \nlon: %s \ngalt: %d m\nspeed: %s m/s\n",
      s, flysky::modemap[m], m, s / 1000, fix, (s % 100) / 10 * 10 + 1, home, vbat, telem_.rssi,
      telem_.alt, telem_.homedirn, telem_.homedist, telem_.cog, telem_.heading, lat, lon,
      telem_.galt, speed);
  std::string out(text);
  g_free(text);
  return out;
}

namespace flysky {

FlyskyDecoder& decoder() {
  static FlyskyDecoder d;
  return d;
}

bool decode(std::span<const uint8_t> frame) { return decoder().decode(frame); }
void get_telem(FLYSKYTelem& out) { decoder().get_telem(out); }
void reset() { decoder().reset(); }
void show_telem() {
  const std::string s = decoder().show_telem();
  std::fwrite(s.data(), 1, s.size(), stdout);
}

}  // namespace flysky
