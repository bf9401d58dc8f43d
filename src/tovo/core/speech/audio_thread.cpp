// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/audio_thread.hpp"

#include "base/build_info.hpp"
#include "base/check.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"
#include "base/units.hpp"
#include "core/speech/announce_state.hpp"
#include "core/speech/speech.hpp"
#include "link/protocol/msp_names.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// Turns queued announcement codes into sentences and speaks them on a worker thread. message puts
// codes into a queue guarded by qmutex_; run takes them out one at a time, sentence builds the
// text from the shared AnnounceState, and deliver sends it to a file descriptor or the speech
// engine. The values spoken are therefore those at building time, not at queuing time. The object
// must be owned by a shared_ptr, because start gives the thread a reference that keeps it alive
// until DONE ends the loop.
[[gnu::format(printf, 1, 2)]] std::string fmt(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  const int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return n < 0 ? std::string() : std::string(buf, std::min<size_t>(n, sizeof buf - 1));
}

void remove_all(std::string& s, std::string_view what) {
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Loops because write may accept only part of the data. On false, errno still holds the reason,
// which deliver logs.
bool write_all(int fd, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// The index is the state number. States 5 and 7 are null because sentence words them itself with
// the waypoint number; 6, and 15 upwards, have no text and stay silent.
const char* nav_state_text(unsigned state) {
  static constexpr const char* texts[] = {
      "Pilot has control",
      "Return to home initiated",
      "Returning home",
      "Position hold",
      "Timed position hold",
      nullptr,
      nullptr,
      nullptr,
      "Starting to land",
      "Landing",
      "Landed",
      "Settling before land",
      "Starting descent",
      "Hover above home",
      "Emergency landing",
  };
  return state < std::size(texts) ? texts[state] : nullptr;
}

}  // namespace

std::shared_ptr<AudioThread> AudioThread::create(bool say_nicely,
                                                 std::shared_ptr<AnnounceState> state,
                                                 Clock clock) {
  // sentence dereferences state_ without a check, so a null argument is replaced by a fresh state
  // here.
  if (!state) state = std::make_shared<AnnounceState>();
  return std::shared_ptr<AudioThread>(
      new AudioThread(say_nicely, std::move(state), std::move(clock)));
}

AudioThread::AudioThread(bool say_nicely, std::shared_ptr<AnnounceState> state, Clock clock)
    : say_nicely_(say_nicely),
      state_(std::move(state)),
      clock_(clock ? std::move(clock) : Clock(monotonic_seconds)) {
  start_time_ = clock_();
}

AudioThread::~AudioThread() {
  if (worker_.joinable()) {
    // The worker drops the last reference itself when the owner never joined.
    if (worker_.get_id() == std::this_thread::get_id())
      worker_.detach();
    else
      worker_.join();
  }
}

void AudioThread::start(bool dot_decimal, int fd) {
  // Assigning to a std::thread that is still joinable terminates the process, so a running worker
  // has to be joined before another start.
  TOVO_RETURN_IF_FAIL(!worker_.joinable());
  dot_decimal_ = dot_decimal;
  fd_ = fd;
  fd_failed_ = false;
  // Differs from a usual satellite count, so the first MODSAT is spoken without waiting out the
  // repeat interval.
  last_sats_ = 255;
  start_time_ = clock_();
  last_sats_time_ = now();
  // Comes last: the worker reads the fields set above without a lock, and creating the thread
  // makes them visible to it.
  worker_ = std::thread(&AudioThread::run, this, shared_from_this());
}

void AudioThread::message(Vox code, bool urgent) {
  bool cleared = false;
  {
    std::lock_guard lock(qmutex_);
    // With 11 codes waiting, the next call drops them all and queues only its own, so a slow voice
    // does not read out a long backlog.
    if (queue_.size() > 10) {
      queue_.clear();
      cleared = true;
    }
    if (urgent)
      queue_.push_front(code);
    else
      queue_.push_back(code);
    qcond_.notify_one();
  }
  // Logged after the lock is released, so the worker is not held up by it.
  if (cleared) TovoLog::message("cleared voice queue\n");
}

void AudioThread::clear() {
  std::lock_guard lock(qmutex_);
  queue_.clear();
}

size_t AudioThread::waiting() const {
  std::lock_guard lock(qmutex_);
  return queue_.size();
}

// Only waits; the loop ends when it takes a DONE, which stop queues. A call from the worker itself
// returns at once, as a thread cannot join itself.
void AudioThread::join() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void AudioThread::stop() {
  if (!worker_.joinable()) return;
  // Dropping the backlog first lets DONE be reached soon; a sentence already being delivered is
  // still finished before join returns.
  clear();
  message(Vox::DONE, false);
  join();
}

void AudioThread::run(std::shared_ptr<AudioThread> self) {
  pthread_setname_np(pthread_self(), "tovo audio");
  // A speech program that has gone away must not end the process through SIGPIPE; a
  // signal raised by this thread's write stays pending on this thread only.
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, nullptr);

  for (;;) {
    Vox code;
    {
      std::unique_lock lock(qmutex_);
      // The predicate covers spurious wakeups and codes queued before the worker began to wait,
      // whose notification it missed.
      qcond_.wait(lock, [&] { return !queue_.empty(); });
      code = queue_.front();
      queue_.pop_front();
    }
    if (code == Vox::DONE) {
      self.reset();  // may destroy *this: nothing below touches it
      return;
    }
    // Runs without qmutex_, so message does not block while a sentence is being spoken.
    if (auto text = sentence(code)) deliver(std::move(*text));
  }
}

void AudioThread::deliver(std::string text) {
  if (dot_decimal_) {
    // Changes every comma in the sentence, not just decimal ones: "Range 500, bearing 90" becomes
    // "Range 500. bearing 90".
    for (char& c : text)
      if (c == ',') c = '.';
  }
  if (fd_ != 0 && !fd_failed_) {
    // A descriptor of 0 means none was given. An empty line ends each sentence.
    if (write_all(fd_, text.data(), text.size()) && write_all(fd_, "\n\n", 2)) return;
    TovoLog::message("speech program input failed (%s), using the speech engine\n",
                     std::strerror(errno));
    // Stays set until the next start, so later sentences go straight to the engine. The current
    // one is spoken there in full, even if part of it was written.
    fd_failed_ = true;
  }
  speech::say(text);
}

// Splits a number into thousands, hundreds and rest so that it is read in words: 1234 gives "1000
// 200 and 34", 250 gives "200 and 50". Exactly 100 and 1000 stay whole because the comparisons are
// strict.
std::string AudioThread::say_nicely(int n) const {
  if (!say_nicely_) return fmt("%d", n);
  std::string s;
  long v = n;  // -INT_MIN fits
  if (v < 0) {
    s += "-";
    v = -v;
  }
  if (v > 1000) {
    s += fmt("%ld ", (v / 1000) * 1000);
    v %= 1000;
    if (v <= 100) {
      if (v != 0) s += fmt(" and %ld", v);
      return s;
    }
  }
  if (v > 100) {
    s += fmt("%ld", (v / 100) * 100);
    v %= 100;
    if (v != 0) s += fmt(" and %ld", v);
    return s;
  }
  s += fmt("%ld", v);
  return s;
}

std::optional<std::string> AudioThread::sentence(Vox code) {
  using V = Vox;
  const AnnounceState& st = *state_;
  switch (code) {
    case V::NAV_ERR: return msp::nav_error(st.nav.load().nav_error);
    case V::NAV_STATUS: {
      // One load keeps the mode and waypoint number from the same update.
      const auto n = st.nav.load();
      if (n.nav_mode == 5) {
        if (n.wp_number == 0) return "Starting Mission";
        // With a return home as the last mission point, say point 8 of 8, reaching for that number
        // means flying home.
        if (st.have_rth && n.wp_number == st.nm_pts) return "Navigating home";
        return fmt("Navigating to way point %d", n.wp_number);
      }
      if (n.nav_mode == 7) return fmt("Starting jump for %d", n.wp_number);
      if (const char* t = nav_state_text(n.nav_mode)) return t;
      return std::nullopt;
    }
    case V::DURATION: {
      const int m = st.mins;
      return fmt("%d %s", m, m <= 1 ? "minute" : "minutes");
    }
    case V::FMODE: return st.fmode() + " mode";
    case V::RANGE_BRG: {
      const unsigned range = st.cg_range;
      std::string s = "Range ";
      // In unit 0, 1500 is spoken as "1.5k"; 999 and below, and other units, use the converted
      // whole number.
      if (range <= 999 || units::distance_unit() != 0)
        s += say_nicely(static_cast<int>(units::distance(range)));
      else
        s += fmt("%.1fk", range / 1000.0);
      const bool bearing = tovo_conf ? tovo_conf->get_say_bearing() : true;
      if (bearing) {
        int b = st.cg_direction;
        // Brings a negative direction into 0 to 359 before the optional reversal: -90 becomes 270,
        // and its reciprocal is 90.
        if (b < 0) b += 360;
        if (st.recip) b = (b + 180) % 360;
        s += ", bearing " + say_nicely(b);
      }
      return s;
    }
    case V::ELEVATION:
      return "Elevation " + say_nicely(static_cast<int>(units::distance(st.gps_elev))) + ".";
    case V::BARO: {
      const double a = st.estalt / 100.0;
      // Tenths are kept only from 0 to 20 m: 1234 cm gives "12.3", while 2050 cm rounds to 21.
      if (a < 0 || a > 20) return "Altitude " + say_nicely(static_cast<int>(std::lround(a)));
      std::string s = fmt("Altitude %.1f", a);
      remove_all(s, ".0");
      return s;
    }
    case V::HEADING: return "Heading " + say_nicely(st.hdr);
    case V::VOLTAGE: {
      std::string s = fmt("Voltage %.1f", static_cast<double>(st.volts.load()));
      remove_all(s, ".0");
      return s;
    }
    case V::MODSAT: {
      const int sats = st.numsat;
      const double t = now();
      // A changed count is spoken at once, an unchanged one only after more than 10 seconds since
      // the last.
      if (sats == last_sats_ && !(t - last_sats_time_ > 10.0)) return std::nullopt;
      last_sats_ = sats;
      last_sats_time_ = t;
      return fmt("%d satellite%s", sats, sats == 1 ? "" : "s");
    }
    case V::LTM_MODE: {
      const unsigned m = st.xfmode;
      // Modes 0, 5 to 7 and 9 to 17 are silent here; SPORT_MODE names the mode without this
      // filter.
      if ((m >= 1 && m <= 4) || m == 8 || m >= 18) return msp::ltm_mode(m);
      return std::nullopt;
    }
    case V::GPS_CRIT: return "GPS Critical Failure";
    case V::FAILSAFE: return "FAIL SAFE";
    case V::HW_OK: return "Sensors OK";
    case V::HW_BAD: return "Sensor Failure";
    case V::HOME_CHANGED: return "Home position changed";
    case V::HOME_OFFSET: return "Home offset applied";
    case V::AUDIO_TEST: return fmt("TOVO audio test, version %s", buildinfo::get_id());
    case V::SPORT_MODE: return msp::ltm_mode(st.xfmode);
    case V::ARM_STATUS: return st.arm_msg();
    case V::HOST_POWER: return st.host_batt_status();
    case V::MAH: return fmt("%u milliamp hour", static_cast<unsigned>(st.mah));
    // run handles DONE before calling sentence, so this case only completes the switch.
    case V::DONE: break;
  }
  return std::nullopt;
}
