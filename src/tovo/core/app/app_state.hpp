// SPDX-License-Identifier: GPL-3.0-or-later
// AppState: everything the application knows about its link, the flight controller and the
// flight, as one plain record of values (no widgets, links or neighbours).
//
// The fields sit in sub-records by the part that writes them; every part reads them all.
// A new object holds the start values of a freshly made application; what is not given a
// value below starts at zero, false or empty. Times are counted in ticks of the 100 ms
// supervision tick unless a name says otherwise. The command-line options are read-only
// here: they are applied before the state is made. One AppState exists per process, so
// the home of `flight` is the process-wide home the panels and the D-Bus service see.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/geo.hpp"
#include "core/app/tovo_enums.hpp"
#include "core/app/tovo_records.hpp"
#include "core/startup/cli_options.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/mw_chooser_fc.hpp"
#include "telemetry/telem_records.hpp"
#include "telemetry/vcol.hpp"
#include "telemetry/vers_info.hpp"

struct AppState {
  // The main link and what has been seen on it.
  struct Link {
    // Replay flags: which kind of log is replayed (0: none), plus FAST without delays.
    static constexpr uint32_t REPLAY_TOVO = 1;  // a session log of this program
    static constexpr uint32_t REPLAY_BBOX = 2;  // a blackbox log (6 through the converter)
    static constexpr uint32_t REPLAY_OTX = 4;   // a transmitter log
    static constexpr uint32_t REPLAY_FAST = 0x80;

    TOVOSERSTATE serstate = TOVOSERSTATE::NONE;
    bool no_poll = false;        // the source is not polled with MSP
    bool no_poll_saved = false;  // no_poll before a protocol choice forced it
    // Each is set by the first message of its kind and stays set for the program's life.
    bool msp_seen = false;        // any MSP message, error replies included
    bool telem_seen = false;      // any LTM or MAVLink message
    bool radio_seen = false;      // an MSP RADIO reply was accepted
    bool crsf_seen = false;       // a CRSF frame on this connection (cleared at each open)
    uint32_t replay = 0;          // REPLAY_* flags of the running replay
    bool replay_delay = true;     // the next replay runs in real time
    uint32_t inhibit_cookie = 0;  // the screen, idle and suspend inhibit held (0: none)
    bool error_shown = false;     // a link error is shown in the status bar
    bool quitting = false;        // the quit sequence has begun
    bool replay_paused = false;   // the running replay is paused
  };

  // The tick counter and the marks taken from it.
  struct Ticks {
    uint32_t counter = 0;
    uint32_t last_rx = 0;      // last receive
    uint32_t last_req = 0;     // last request
    uint32_t last_telem = 0;   // latest LTM or MAVLink message, or GPS reply
    uint32_t telem_start = 0;  // 0 until the connection's first LTM or MAVLink message
    uint32_t last_poll = 0;    // the poller asked for its latest entry
    uint32_t last_analog = 0;  // the poller asked for the analog values
    uint8_t heartbeat = 0;     // MAVLink messages counted 0..7 for the keep-alive
  };

  // The MSP send queue, the request in flight and the poll cycle.
  struct Msp {
    std::deque<TovoMQI> queue;
    // The request most recently sent; INVALID while none was.
    TovoMQI last_req{static_cast<uint32_t>(MSPCmds::INVALID), {}};
    std::vector<MSPCmds> poll_list;
    size_t poll_index = 0;  // the entry asked for next
    // The status request this controller answers: STATUS, STATUS_EX or INAV_STATUS.
    MSPCmds status_cmd = MSPCmds::STATUS;
    int64_t cycle_start_us = 0;  // monotonic clock at the start of the poll cycle
    uint64_t cycle_sum_ms = 0;   // whole poll cycles, summed
    uint64_t cycle_count = 0;
    uint8_t complaints = 0;  // "No %s detected" shown since the list last had all sensors
    bool compass = false;    // a magnetometer is reported or forced
    uint8_t spk = 0;         // NavStatusSPK bits the periodic announcement speaks of
  };

  // Who the flight controller is.
  struct Ident {
    // 42 (AUTO) until the controller is known to be of the Cleanflight family, then CF (3);
    // vers.fc_family follows it.
    mw_chooser::MWVAR fc_kind = mw_chooser::MWVAR::AUTO;
    VersInfo vers;                  // vers.mrtype, the vehicle type, is 0 while unknown
    bool api_capable = false;       // the controller speaks the newer MSP identification
    uint32_t navcaps = 0;           // TOVONAVCAPS bits
    uint32_t wp_safe_dist = 10000;  // metres
    int64_t rtc_secs = 0;           // the controller's clock as reported (0: to be set)
    uint32_t capability = 0;        // IDENT's capability word
    bool inav = false;              // the firmware variant is "INAV"
    bool store_capable = false;     // the controller can keep a mission in its EEPROM
    uint32_t max_wps = 255;         // mission length the controller accepts
    std::string boxnames;           // the BOXNAMES reply as text
    // Box bits of the modes (0: unknown).
    uint64_t arm_mask = 0, angle_mask = 0, horz_mask = 0, ph_mask = 0, rth_mask = 0, wp_mask = 0;
    std::string model_name;  // the NAME reply
    // Replies handled in this connection; FC_VARIANT and FC_VERSION act once.
    bool ident_seen = false, api_seen = false, variant_seen = false, version_seen = false;
    uint32_t ident_count = 0;
    uint8_t min_sats = 6;
    uint16_t safe_dist_raw = 0;
    uint16_t home_offset = 0;    // cm
    int mm_index = 0;            // the controller's active mission in a multi-mission set
    bool auto_download = false;  // the controller holds a mission and the list is empty
    bool verlab_extended = false;
    // The navigation-configuration window's apply events that BOXNAMES connected, by the
    // TOVONAVCAPS bit of each (NAVCONFIG, INAV_MR, INAV_FW).
    uint32_t nav_events = 0;
  };

  // The controller's status reports.
  struct Status {
    uint32_t arm_flags = 0xffff;  // last arming flags; 0xffff has the next report logged
    uint16_t sensors = 0;         // MSPSensors bits of the last status
    uint32_t max_eph_epv = 1000;
    // The SENSOR_STATUS bytes: byte 0 is the overall health (1: good).
    std::array<uint8_t, 9> hw_status{1};
    uint16_t last_sensors = 0;  // the sensor word the marks were drawn from
    uint64_t box_bits = 0, last_box_bits = 0;
    uint8_t profile = 0;
    bool sensors_reported = false;  // the first status of the connection was handled
    uint8_t broken = 0;             // the hardware-failure state last reported
    bool hw_failure_seen = false;
    // The GPS statistics and fix the telemetry replies last gave.
    uint16_t gps_eph = 0, gps_epv = 0;
    uint8_t gps_sats = 0;
  };

  // The flight.
  struct Flight {
    bool armed = false;
    uint16_t hdop = 10000;  // HDOP x 100; 10000: unknown
    int32_t rth_state = -1;
    uint32_t pos_state = 0;  // POS_* flags: the navigation modes the status reports raised
    static constexpr uint32_t POS_RTH = 4, POS_POSHOLD = 2, POS_WP = 8;
    static constexpr uint32_t POS_HOME = 1, POS_ALTH = 0x10, POS_CRUISE = 0x20, POS_UNDEF = 0x40;
    geo::Position home;  // the process-wide home
    bool home_known = false;
    // Arming: the flag armed_processing saw last, when this arming began (wall-clock
    // seconds, 0 while disarmed) and the flight's duration (-1 while disarmed).
    bool prev_armed = false;
    int64_t arm_start = 0;
    int64_t duration = -1;
    bool failsafe = false;
    uint32_t rx_arm_warn = 0;  // the receiver telemetry's arm-warning word (0x80: failsafe)
    uint8_t last_mode = 255;   // LTM flight mode; 255 unknown
    // The candidate home the handlers write before raising POS_HOME, its altitude (m), the
    // last accepted position, and the hold and return-home targets (altitude in m).
    geo::Position app_home;
    double home_alt = 0.0;
    geo::Position last_pos;
    geo::Position ph_pos, rth_pos;
    double ph_alt = 0.0, rth_alt = 0.0;
    uint32_t no_fix_homes = 0;  // home announcements that came without a GPS fix
    // Satellites: the count, the count announced last and the tick of that announcement.
    uint8_t nsats = 0, last_nsats = 0;
    uint32_t sat_mark = 0;
    uint32_t dbus_mark = 0;  // tick of the last position emission
    Odostats odo;
    MSP_GPSSTATISTICS gps_stats{0, 0, 0, 0, 9999, 9999, 9999};
    uint8_t gps_fix = 0;     // 0 none, else the fix type (INAV's raised by one)
    bool gps_valid = false;  // the GPS state took the last position
    int16_t heading = 0;     // craft heading for the icon, 0..359
    // What the core gave the navigation panel last, read back for the D-Bus figures, the
    // odometer and the map labels.
    MSP_NAV_STATUS nav;
    MSP_ALTITUDE alt;
    MSP_COMP_GPS cg;
    uint8_t last_nav_mode = 0, last_wp = 0;
    uint32_t gps_crit_mark = 0;
    uint64_t hold_start = 0;  // flight duration when a timed hold began (0: none)
    // The last two altitudes given to the vertical-speed estimate, with their ticks, and
    // how many were given since the connection began.
    struct VarioSample {
      int32_t alt = 0;
      uint32_t tick = 0;
    };
    VarioSample vario[2];
    uint32_t vario_count = 0;
  };

  struct Battery {
    int level = -1;  // index of the current battery level (-1: none yet)
    static constexpr size_t N_SAMPLES = 12;
    std::array<float, N_SAMPLES> samples{};  // the latest voltages (V), oldest first
    size_t n_samples = 0;                    // how many of them are held
    // The cell count is fixed by the connection's first usable voltage; the connection
    // reset clears the flag.
    bool cells_detected = false;
    int cells = 0;
    CurrData curr;  // current and consumption as last reported
    // The levels, highest first, their pack thresholds set with the cell count.
    std::shared_ptr<VCol> vcol = VCol::create();
  };

  // The periodic announcements.
  struct Speech {
    bool audio_enabled = false;                   // the audio toggle is on
    uint64_t timer = 0;                           // the announcement timer (0: not running)
    TOVOSPEAKER_API api = TOVOSPEAKER_API::NONE;  // the speech back end chosen at start
  };

  // What the window shows of itself and the map.
  struct Window {
    int paned_width = -1;  // last pane size seen (-1: none yet)
    int paned_height = -1;
    bool pos_is_centre = true;  // the position label shows the map centre, not the pointer
    bool beeps = true;          // alarm sounds play (off without a media player)
  };

  struct Radar {
    int reader_state = -1;
  };

  // What the link manager and the supervision tick keep of the connection.
  struct Conn {
    bool auto_connect = false;    // the chooser's device is tried every 5 s while closed
    bool raw_log = false;         // the main link's traffic goes to a raw log
    uint8_t open_failures = 0;    // failed opens, modulo 12
    bool mqtt_connected = false;  // the broker source stands in for the main link
    bool replay_paused = false;
    int64_t armed_time = 0;  // seconds armed in this flight; -1 after link down (shown 00:00)
  };

  // What the main window's assembly found and chose, for the parts that read it later.
  struct Setup {
    bool trailcast = false;      // trailcast was found and answered "--help"
    bool bbox_replay = false;    // the blackbox decoder is usable and trailcast is there
    bool sticks_replay = false;  // trailcast is recent enough for the sticks (and show-sticks)
    bool unzip = false;
    bool mavlogdump = false;
    bool dock_fallback = false;  // the dock bar shows text (GLib above 2.72)
    bool wayland = false;        // the program draws on a Wayland display
    std::string display_name;    // "Wayland", "XWayland" or "Xlib"
    FakeOffsets offsets;         // from TOVO_POS_OFFSET
    bool ignore_sats = false;    // TOVO_IGNORE_SATS is set
    int ring_count = 0;          // from option `rings`
    double ring_interval = 0.0;  // metres
    uint32_t gps_intvl_ticks = 0;
    bool centre_on = false;
    bool follow = false;
    bool auto_wp_edit = false;
    uint8_t audio_status = 0;  // bit 0 arming, bit 1 navigation announcements
    // The magnetometer sanity check: angle in degrees and time in seconds.
    int mag_angle = 0, mag_time = 0;
    bool mag_check = false;
    double centre_lat = 0.0, centre_lon = 0.0;  // the remembered map centre
    std::string layout;                         // the dock layout's name
    bool full_screen = false;
  };

  Link link;
  Ticks ticks;
  Msp msp;
  Ident ident;
  Status status;
  Flight flight;
  Battery battery;
  Speech speech;
  TelemStats stats;
  Window window;
  Radar radar;
  Conn conn;
  Setup setup;
  const cli::Options opts;

  explicit AppState(cli::Options options = {}) : opts(std::move(options)) {}
};
