// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/replay_framer.hpp"

#include <concepts>
#include <type_traits>

#include "base/tovo_log.hpp"
#include "core/session/session_log_schema.hpp"
#include "link/protocol/sede.hpp"

namespace sl = session_log;

namespace {

// INAV box names changed on 2015-12-06.
constexpr double kInavAirMode = 1449360000.0;

// In MSP a name's place in this list is its bit in the status flags. The newer list inserts AIR
// MODE in fourth place and so moves MAG and all that follows by one; with the wrong list, logged
// flags would be read as other modes.
constexpr const char* kInavOldBoxes =
    "ARM;ANGLE;HORIZON;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;BEEPER;"
    "OSD SW;BLACKBOX;FAILSAFE;";
constexpr const char* kInavBoxes =
    "ARM;ANGLE;HORIZON;AIR MODE;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;"
    "BEEPER;OSD SW;BLACKBOX;FAILSAFE;";
constexpr const char* kCfBoxes =
    "ARM;ANGLE;HORIZON;BARO;MAG;HEADFREE;HEADADJ;GPS HOME;GPS HOLD;BEEPER;OSD SW;AUTOTUNE;";
constexpr const char* kMwBoxes =
    "ARM;ANGLE;HORIZON;BARO;MAG;GPS HOME;GPS HOLD;BEEPER;MISSION;LAND;";

template <typename T>
T as(int64_t v) {
  return static_cast<T>(v);  // wire fields keep the low bits
}

// The first `n` bytes of `text`, zero bytes padding a shorter one.
void put_fixed(sede::Writer& w, std::string_view text, size_t n) {
  for (size_t i = 0; i < n; i++) w.put(static_cast<uint8_t>(i < text.size() ? text[i] : 0));
}

// Writes neither length nor terminator. The receiver takes the text to the end of the payload
// unless a length was written ahead of it, as for the board name.
void put_text(sede::Writer& w, std::string_view text) {
  w.put_bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

void ReplayFramer::send(MSPCmds code, std::span<const uint8_t> payload) {
  if (sink_) sink_(code, payload);
}

// Returns the wait before `rec` in microseconds. It has to run before replay on the same record:
// it sets the start time from which replay counts elapsed seconds, and it compares with the
// previous stamp that replay then overwrites.
int64_t ReplayFramer::pace(const SessionLogRecord& rec, bool delay) {
  const double utime = rec.utime();
  if (first_utime_ == 0) {
    first_utime_ = utime;
    // Decided once, from the first record's time, and then applied to the whole log.
    vario_scale_ =
        utime < sl::kVarioChange ? std::optional<double>(sl::kOldVarioScale) : std::nullopt;
  }
  if (prev_utime_ == 0) return 0;
  if (!delay || prev_was_init_) return kStepUs;
  const double gap = utime - prev_utime_;
  if (gap > kMaxGapS) {
    TovoLog::message("No data: replay sleeping for %.1f s\n", gap);
    return kStepUs;
  }
  // A stamp that went backwards must not turn into an endless wait.
  if (!(gap > 0)) return 0;
  // A gap of 0.25 s becomes 250000.
  return sl::trunc_i64(gap * 1e6);
}

// Sensors and profile are those of the last armed record sent, so end_sequence can clear the flags
// without altering the rest.
void ReplayFramer::send_status(uint32_t flags) {
  const MSP_STATUS st{.sensors = status_sensors_, .flags = flags, .current_set = status_profile_};
  send(sl::kArmed.cmd, sede::write(st));
}

void ReplayFramer::send_elapsed(double seconds) {
  sede::Writer w(2);
  w.put(as<uint16_t>(sl::trunc_i64(seconds)));
  send(MSPCmds::Tq_FRAME, w.bytes());
}

void ReplayFramer::armed(const sl::ArmedRecord& r) {
  // The test comes before this record's own `telem` is taken over, so the record that first
  // switches to telemetry still sends its status and only later ones are held back.
  if (!telem_only_) {
    status_sensors_ = r.sensors ? as<uint16_t>(*r.sensors) : 15;
    if (r.flags)
      status_flags_ = as<uint32_t>(*r.flags) | (r.armed ? 1u : 0u);
    else
      status_flags_ = r.armed ? 5 : 4;
    status_profile_ = profile_;
    send_status(status_flags_);
  }
  if (r.telem) telem_only_ = *r.telem;
}

void ReplayFramer::init_sequence(const sl::InitRecord& r, double utime) {
  const MSP_IDENT ident{.version = as<uint8_t>(r.mwvers == 0 ? 255 : r.mwvers),
                        .multitype = as<uint8_t>(r.mrtype),
                        .msp_version = 42,
                        .capability = as<uint32_t>(r.capability)};
  send(MSPCmds::IDENT, sede::write(ident));

  // Only the value 3 is treated specially below; a missing type gets a default that falls into the
  // other branch.
  const int64_t fctype = r.fctype.value_or(42);
  if (r.profile) profile_ = as<uint8_t>(*r.profile);
  std::optional<std::string> variant;
  uint32_t version = 0;
  // A logged variant takes precedence. Logs without one get a variant only for type 3, with
  // version bytes 1, 5, 1; otherwise neither variant nor version is sent.
  if (r.fc_var) {
    variant = *r.fc_var;
    version = as<uint32_t>(r.fc_vers.value_or(0));
  } else if (fctype == 3) {
    variant = " CF ";
    version = 0x010501;
  }

  {
    sede::Writer w;
    put_fixed(w, r.fcboard.value_or("UNKN"), 4);
    w.put(uint16_t{0});
    // The name part is optional at the end of the reply: without it the payload is 6 bytes, with a
    // name of 8 characters 6 + 2 + 1 + 8 = 17.
    if (r.fcname) {
      // The length travels in one byte.
      const std::string_view n = std::string_view(*r.fcname).substr(0, 255);
      w.put(uint16_t{0});
      w.put(static_cast<uint8_t>(n.size()));
      put_text(w, n);
    }
    send(MSPCmds::BOARD_INFO, w.bytes());
  }

  if (r.vname && !r.vname->empty()) {
    sede::Writer w;
    put_text(w, *r.vname);
    send(MSPCmds::NAME, w.bytes());
  }

  if (variant) {
    sede::Writer w(4);
    put_fixed(w, *variant, 4);
    send(MSPCmds::FC_VARIANT, w.bytes());
    sede::Writer v(3);
    v.put(static_cast<uint8_t>(version >> 16));
    v.put(static_cast<uint8_t>(version >> 8));
    v.put(static_cast<uint8_t>(version));
    send(MSPCmds::FC_VERSION, v.bytes());
  }

  if (r.git_info) {
    // Build date and time are not logged; only the revision is read from this reply.
    std::vector<uint8_t> b(32, 0);
    // At most seven characters go to bytes 19 to 25; a shorter revision leaves zeros behind it.
    for (size_t i = 0; i < 7 && i < r.git_info->size(); i++)
      b[19 + i] = static_cast<uint8_t>((*r.git_info)[i]);
    send(MSPCmds::BUILD_INFO, b);
  }

  {
    std::string boxes;
    if (r.boxnames) {
      boxes = *r.boxnames;
    } else if (fctype == 3) {
      if (variant == "INAV")
        boxes = utime < kInavAirMode ? kInavOldBoxes : kInavBoxes;
      else
        boxes = kCfBoxes;
    } else {
      boxes = kMwBoxes;
    }
    sede::Writer w;
    put_text(w, boxes);
    send(MSPCmds::BOXNAMES, w.bytes());
  }

  {
    // The fields add up to 22 bytes: six of 2, one of 4, one of 2 and the four levels. Their order
    // is the wire layout.
    sede::Writer w(22);
    w.put(uint16_t{0});     // power trigger
    w.put(uint16_t{1064});  // minimum throttle
    w.put(uint16_t{1864});  // maximum throttle
    w.put(uint16_t{900});   // minimum command
    w.put(uint16_t{0});     // failsafe throttle
    w.put(uint16_t{0});     // arm count
    w.put(uint32_t{0});     // lifetime
    w.put(int16_t{0});      // magnetic declination
    const uint8_t levels_cf[] = {110, 33, 43, 0};
    const uint8_t levels_mw[] = {131, 107, 99, 93};
    w.put_bytes(fctype == 3 ? levels_cf : levels_mw);
    send(MSPCmds::MISC, w.bytes());
  }
}

void ReplayFramer::replay(const SessionLogRecord& rec) {
  const std::string type = rec.type();
  const double utime = rec.utime();

  sl::with_type(type, [&](const auto& t) {
    using R = typename std::remove_cvref_t<decltype(t)>::Record;
    switch (t.replay) {
      case sl::Replay::Frame:
        // The lambda is instantiated for every record type in the catalogue, so the test has to be
        // `if constexpr`: types without a wire form would not compile in this call.
        if constexpr (sede::Record<R>) send(t.cmd, sede::write(sl::read(t, rec, vario_scale_)));
        break;
      case sl::Replay::Status:
        if constexpr (std::same_as<R, sl::ArmedRecord>) armed(sl::read(t, rec));
        break;
      case sl::Replay::Identification:
        if constexpr (std::same_as<R, sl::InitRecord>) {
          // Only the first init record is sent; later ones still shorten the wait that follows
          // them, through prev_was_init_.
          if (!init_done_) {
            init_done_ = true;
            init_sequence(sl::read(t, rec), utime);
          }
        }
        break;
      case sl::Replay::None: break;
    }
    // Set after the switch, so it affects later armed records, which then no longer send a status.
    if (t.telemetry) telem_only_ = true;
  });

  const uint16_t elapsed = as<uint16_t>(sl::trunc_i64(utime - first_utime_));
  // Sends only when the whole second changes: from 12.1 s to 12.8 s nothing goes out, while 13.1 s
  // sends 13.
  if (elapsed != last_second_) {
    send_elapsed(utime - first_utime_);
    last_second_ = elapsed;
  }
  // Updated last, ready for the next call of pace.
  prev_utime_ = utime;
  prev_was_init_ = type == sl::kInit.type;
}

// Sends the final elapsed time first, then a status with all flags clear, then the closing frame.
// That frame's payload is a local byte, so a sink that keeps it has to copy it.
void ReplayFramer::end_sequence() {
  send_elapsed(prev_utime_ - first_utime_);
  send_status(0);
  const uint8_t reason = 0;
  send(MSPCmds::Tx_FRAME, std::span<const uint8_t>(&reason, 1));
}
