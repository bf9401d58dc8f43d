// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc.hpp"

#include <glib.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "frame_encoder.hpp"
#include "mavlink_messages.hpp"
#include "sim_fc_telemetry.hpp"
#include "sim_line.hpp"

namespace testsupport {

namespace {

using simfc::MspVersion;
using Bytes = SimFc::Bytes;
using Clock = SimFc::Clock;
using namespace std::chrono_literals;

// Stream rounds are skipped while this much output waits, here or unread in the pty:
// nobody reads the line, or it is slower than the streams. A peer that opens the line
// late so meets little old telemetry.
constexpr size_t kStreamBacklog = 1024;
// Logs of a long manual run are cut to their newer half at this size.
constexpr size_t kLogCap = 500000;
// Upper bound of one write when a baud rate is set, so that a late wake-up does not put out a long
// burst at once.
constexpr size_t kWriteChunk = 64;

// A v1 frame has one byte for the command, so 0x1234 would go out as 0x34. A version outside the
// enum gives no bytes, which enqueue() drops.
Bytes encode_msp(MspVersion v, uint8_t dir, uint16_t cmd, std::span<const uint8_t> payload) {
  switch (v) {
    case MspVersion::v1: return frame_encoder::msp_v1(dir, static_cast<uint8_t>(cmd), payload);
    case MspVersion::v2: return frame_encoder::msp_v2(dir, cmd, payload);
    case MspVersion::v2_in_v1: return frame_encoder::msp_v2_in_v1(dir, cmd, payload);
  }
  return {};
}

MspVersion version_of(const frame_parser::Frame& f) {
  switch (f.proto) {
    case frame_parser::Proto::msp_v2: return MspVersion::v2;
    case frame_parser::Proto::msp_v2_in_v1: return MspVersion::v2_in_v1;
    default: return MspVersion::v1;
  }
}

// Drops the oldest 250000 entries once there are more than 500000, so 500001 become 250001.
// Cutting in halves keeps the costly erase at the front rare.
template <typename T>
void cap(std::vector<T>& v) {
  if (v.size() > kLogCap) v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(kLogCap / 2));
}

std::string make_dir() {
  const char* base = g_getenv("TOVO_TEST_TMP");
  std::string tmpl = std::string(base ? base : g_get_tmp_dir()) + "/simfc.XXXXXX";
  // mkdtemp() writes the final name over the X's, so it needs a writable buffer that ends in a
  // null byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("simfc: no temporary folder");
  return buf.data();
}

// Adds one to the eventfd's counter, which makes a waiting ppoll() return. The result can be
// ignored: the write would block only with the counter at its limit, and then the descriptor is
// readable anyway.
void post(int fd) {
  uint64_t one = 1;
  (void)!::write(fd, &one, sizeof one);
}

// One read sets the counter back to zero, so several posts made meanwhile cost a single wake-up.
void drain(int fd) {
  uint64_t v;
  (void)!::read(fd, &v, sizeof v);
}

// A deadline already passed becomes zero, since ppoll() rejects a negative time. 1.5 s becomes {1,
// 500000000}.
timespec to_timespec(Clock::duration d) {
  if (d < Clock::duration::zero()) d = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

SimFc::SimFc(Profile profile) : SimFc(std::move(profile), Options{}) {}

SimFc::SimFc(Profile profile, Options options) : options_(options), profile_(std::move(profile)) {
  // Non-blocking, so that neither post() nor drain() can stall its caller.
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd_ < 0) throw std::runtime_error("simfc: no eventfd");
}

// The order matters: the flag is set under the lock, the post ends a ppoll() that may have no
// timeout, and the join comes before the line is destroyed because the thread uses it. rmdir()
// takes only an empty folder, so it follows the line.
SimFc::~SimFc() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  post(wake_fd_);
  if (thread_.joinable()) thread_.join();
  line_.reset();
  if (!dir_.empty()) ::rmdir(dir_.c_str());
  ::close(wake_fd_);
}

void SimFc::start_pty() {
  // The thread stays joinable until the destructor joins it, so this also tells whether the object
  // was ever started.
  if (thread_.joinable()) throw std::runtime_error("simfc: already started");
  dir_ = make_dir();
  start(simfc::SimLine::open_pty(dir_));
}

void SimFc::start_tcp(uint16_t port) {
  if (thread_.joinable()) throw std::runtime_error("simfc: already started");
  start(simfc::SimLine::open_tcp(port));
}

void SimFc::start(std::unique_ptr<simfc::SimLine> line) {
  // The device string and the line are set before the thread exists, so run() sees both without
  // further locking. The string is not changed afterwards, which lets device() return a reference
  // without the lock.
  device_ = line->device();
  line_ = std::move(line);
  thread_ = std::thread([this] { run(); });
  pthread_setname_np(thread_.native_handle(), "simfc");
}

std::string SimFc::pty_path() const {
  std::lock_guard lk(mu_);
  return line_ ? line_->pty_path() : std::string();
}

// ---- state, logs, waiting ----

void SimFc::state(const std::function<void(State&)>& edit) {
  // The edit runs with the lock held and the mutex is not recursive, so it must not call other
  // members of this object that lock.
  std::lock_guard lk(mu_);
  edit(profile_.state);
  touch();
}

SimFc::State SimFc::state() const {
  std::lock_guard lk(mu_);
  return profile_.state;
}

void SimFc::profile(const std::function<void(Profile&)>& edit) {
  std::lock_guard lk(mu_);
  edit(profile_);
  touch();
}

SimFc::Profile SimFc::profile() const {
  std::lock_guard lk(mu_);
  return profile_;
}

std::vector<SimFc::Frame> SimFc::log() const {
  std::lock_guard lk(mu_);
  return log_;
}

std::vector<SimFc::Frame> SimFc::requests() const {
  std::lock_guard lk(mu_);
  std::vector<Frame> v;
  std::copy_if(log_.begin(), log_.end(), std::back_inserter(v),
               [](const Frame& f) { return f.is_request(); });
  return v;
}

std::vector<SimFc::Sent> SimFc::sent() const {
  std::lock_guard lk(mu_);
  return sent_;
}

int SimFc::count(uint32_t cmd) const {
  std::lock_guard lk(mu_);
  return static_cast<int>(std::count_if(
      log_.begin(), log_.end(), [&](const Frame& f) { return f.is_request() && f.cmd == cmd; }));
}

size_t SimFc::unparsed_bytes() const {
  std::lock_guard lk(mu_);
  // The parser keeps a running count and clear_log() remembers its value: with 7 bytes counted at
  // the clearing and 10 now, this gives 3.
  return in_parser_.unparsed_bytes() - unparsed_base_;
}

int SimFc::heartbeats() const {
  std::lock_guard lk(mu_);
  return heartbeats_;
}

int SimFc::overlapping_requests() const {
  std::lock_guard lk(mu_);
  return overlapping_;
}

int SimFc::connections() const {
  std::lock_guard lk(mu_);
  return connections_;
}

int SimFc::hang_ups() const {
  std::lock_guard lk(mu_);
  return hang_ups_;
}

// Queued and held replies stay owed, so a request that arrives after the clearing can still count
// as overlapping one from before it.
void SimFc::clear_log() {
  std::lock_guard lk(mu_);
  log_.clear();
  sent_.clear();
  unparsed_base_ = in_parser_.unparsed_bytes();
  heartbeats_ = overlapping_ = connections_ = hang_ups_ = 0;
  touch();
}

void SimFc::on_frame(std::function<void(const Frame&)> observer) {
  std::lock_guard lk(mu_);
  observer_ = std::move(observer);
}

bool SimFc::wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    uint64_t seen;
    {
      std::lock_guard lk(mu_);
      // The generation is read before the condition is tested. A change that falls between the
      // test and the wait then makes the numbers differ, and the wait returns at once instead of
      // missing it.
      seen = generation_;
    }
    // Tested before the deadline is looked at, so the condition is tried at least once even with a
    // zero timeout, and once more after the last wait.
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Woken by every event of the simulator; the short slice also catches conditions
    // that change elsewhere, such as a child process's files.
    std::unique_lock lk(mu_);
    cv_.wait_until(lk, std::min(deadline, now + 20ms), [&] { return generation_ != seen; });
  }
}

// ---- faults ----

void SimFc::fault(uint16_t cmd, Fault f, int times) {
  std::lock_guard lk(mu_);
  rules_.always(cmd, std::move(f), times);
}

void SimFc::fault_nth(int n, Fault f) {
  std::lock_guard lk(mu_);
  // No command given means that requests of any command count towards n.
  rules_.nth(std::nullopt, n, std::move(f));
}

void SimFc::fault_nth(uint16_t cmd, int n, Fault f) {
  std::lock_guard lk(mu_);
  rules_.nth(cmd, n, std::move(f));
}

void SimFc::fault_every(int n, Fault f) {
  std::lock_guard lk(mu_);
  rules_.every(std::nullopt, n, std::move(f));
}

void SimFc::clear_faults() {
  std::lock_guard lk(mu_);
  rules_.clear();
}

void SimFc::release() {
  {
    std::lock_guard lk(mu_);
    while (!held_.empty()) {
      // After an idle spell the pacing clock lies in the past; without moving it to now, the idle
      // time would count as credit and the replies would leave in a burst. They bypass enqueue()
      // because they were already counted as owed when held.
      if (out_.empty()) next_byte_at_ = std::max(next_byte_at_, Clock::now());
      out_.push_back(std::move(held_.front()));
      held_.pop_front();
    }
  }
  post(wake_fd_);
}

size_t SimFc::held() const {
  std::lock_guard lk(mu_);
  return held_.size();
}

void SimFc::set_silent(bool silent) {
  std::lock_guard lk(mu_);
  silent_ = silent;
  touch();
}

void SimFc::hang_up() {
  {
    std::lock_guard lk(mu_);
    // Only a request is noted here; the simulator's thread does the work, as it alone drives the
    // line once started.
    hang_requested_ = true;
  }
  post(wake_fd_);
}

// ---- streams and unasked frames ----

void SimFc::stream(Stream s) {
  // The rate is a divisor in run_streams(), where zero or less would give no usable period.
  if (s.rate_hz <= 0) throw std::invalid_argument("simfc: stream rate must be positive");
  // Due at once, so the first round goes out as soon as the post below wakes the thread.
  Running r{std::move(s), Clock::now(), {}, 0, 0, 0};
  if (r.spec.kind == Stream::Kind::capture) {
    // The file is read and parsed before the lock is taken, so a large capture does not hold up
    // the simulator. A file that cannot be opened reads as empty and ends in the same exception as
    // one without frames.
    std::ifstream in(r.spec.capture_path, std::ios::binary);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    frame_parser::Parser p;
    for (auto& f : p.feed(data)) r.capture.push_back(std::move(f.raw));
    if (r.capture.empty())
      throw std::runtime_error("simfc: no frames in capture " + r.spec.capture_path);
  }
  {
    std::lock_guard lk(mu_);
    streams_.push_back(std::move(r));
  }
  post(wake_fd_);
}

void SimFc::stop_streams() {
  std::lock_guard lk(mu_);
  // Frames already queued are still written; only new rounds stop.
  streams_.clear();
}

void SimFc::send(Bytes raw) {
  {
    std::lock_guard lk(mu_);
    // Not marked as a reply, so it neither raises the owed count nor makes a later request
    // overlap.
    enqueue(std::move(raw), false);
  }
  post(wake_fd_);
}

void SimFc::send_msp(uint16_t cmd, const Bytes& payload, MspVersion v, uint8_t direction) {
  send(encode_msp(v, direction, cmd, payload));
}

// ---- the thread ----

void SimFc::touch() {
  // Callers hold the lock. The number is what wait_for() compares, so a notification sent while
  // nobody waits is not lost.
  ++generation_;
  cv_.notify_all();
}

SimFc::Clock::duration SimFc::byte_time() const {
  // Ten bits a byte: at 115200 baud this is 86805 ns. Callers check first that a baud rate is set,
  // since zero would divide by zero.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000) /
                                                     options_.baud);
}

// The lock is held throughout, except while the observer runs and while ppoll() waits. Each pass
// first does the work that is due and then sleeps until the next deadline or event.
void SimFc::run() {
  std::unique_lock lk(mu_);
  while (!stop_) {
    if (hang_requested_) {
      hang_requested_ = false;
      begin_hang_up();
    }
    // A peer that reads nothing cannot hold the hang-up beyond its deadline.
    if (hanging_ && !out_.empty() && Clock::now() >= hang_deadline_) out_.clear();
    // Starts only when the output queue is empty. The line's hang-up is begun once and its finish
    // is then tried on each pass until it succeeds.
    if (hanging_ && out_.empty()) {
      if (!hang_begun_) {
        line_->begin_hang_up();
        hang_begun_ = true;
      }
      if (line_->finish_hang_up(hang_deadline_)) line_down();
    }
    run_streams(Clock::now());
    // After a full line, writing waits for ppoll() to report room rather than trying again on each
    // pass.
    if (!blocked_) write_out();

    // What to wait for, and until when.
    std::optional<Clock::time_point> until;
    // Keeps the earliest deadline. If nothing sets one, ppoll() waits without limit and relies on
    // the descriptors.
    auto sooner = [&](Clock::time_point t) { until = until ? std::min(*until, t) : t; };
    for (const auto& r : streams_) sooner(r.due);
    if (options_.baud && !out_.empty() && !blocked_) sooner(next_byte_at_);
    if (hanging_) sooner(Clock::now() + 5ms);

    pollfd fds[3];
    nfds_t n = 0;
    fds[n++] = {wake_fd_, POLLIN, 0};
    const int listen_fd = line_->listen_fd();
    const int peer_fd = line_->peer_fd();
    // Either descriptor may be absent, which shifts the places in the array; -1 marks one that was
    // not polled.
    int listen_at = -1, peer_at = -1;
    if (listen_fd >= 0) {
      listen_at = static_cast<int>(n);
      fds[n++] = {listen_fd, POLLIN, 0};
    }
    if (peer_fd >= 0) {
      peer_at = static_cast<int>(n);
      // Room for output is asked for only while blocked, because an open line is nearly always
      // writable and would keep the loop spinning.
      fds[n++] = {peer_fd, static_cast<short>(POLLIN | (blocked_ ? POLLOUT : 0)), 0};
    }

    std::vector<Frame> observed;
    // Frames and observer are taken out under the lock and used without it, so the observer may
    // call this object. Frames read in one pass reach it in the next, before the thread sleeps.
    observed.swap(observed_);
    auto observer = observer_;
    lk.unlock();
    if (observer)
      for (const auto& f : observed) observer(f);
    timespec ts{};
    if (until) ts = to_timespec(*until - Clock::now());
    const int ready = ::ppoll(fds, n, until ? &ts : nullptr, nullptr);
    lk.lock();
    if (ready <= 0) continue;

    if (fds[0].revents) drain(wake_fd_);
    if (listen_at >= 0 && (fds[listen_at].revents & POLLIN) && line_->accept_peer()) {
      // A new peer: whatever the old one was owed went with it, and a hang-up that
      // waited for the old one is done.
      ++connections_;
      if (hanging_) {
        hanging_ = false;
        ++hang_ups_;
      }
      peer_gone();
      // The polled results belong to the old peer's descriptor, so the pass ends here and the
      // array is built anew.
      continue;
    }
    if (peer_at >= 0 && line_->peer_fd() == peer_fd) {
      const short re = fds[peer_at].revents;
      // Errors also lift the block, so that the next write meets the failure and deals with it.
      if (re & (POLLOUT | POLLERR | POLLHUP)) blocked_ = false;
      if ((re & (POLLIN | POLLHUP | POLLERR)) && !hanging_) on_input();
    }
  }
}

void SimFc::peer_gone() {
  in_parser_.reset();
  out_.clear();
  held_.clear();
  // The count covers replies in both queues and must fall with them, or the next peer's first
  // request would count as overlapping.
  owed_ = 0;
  blocked_ = false;
  touch();
}

void SimFc::on_input() {
  uint8_t buf[4096];
  // At most 16 reads of 4096 bytes, 65536 in all, so a peer that sends without pause cannot keep
  // output and streams waiting.
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::read(line_->peer_fd(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      // The TCP peer went away (a pty never reads 0 while its far side is held open).
      if (!line_->is_pty()) {
        line_->drop_peer();
        peer_gone();
      }
      return;
    }
    // A reply may not start before its request would have crossed the wire: 10 bytes at 115200
    // baud hold it back by about 868 µs.
    if (options_.baud) next_byte_at_ = std::max(next_byte_at_, Clock::now() + byte_time() * n);
    for (const auto& f : in_parser_.feed(std::span<const uint8_t>(buf, static_cast<size_t>(n))))
      handle(f);
    touch();
    // A request just handled may have started a hang-up; what is still unread is then left alone.
    if (hanging_) return;
  }
}

void SimFc::handle(const Frame& f) {
  // Logging comes before the early returns, so frames that are never answered still appear in the
  // log.
  log_.push_back(f);
  cap(log_);
  if (observer_) observed_.push_back(f);
  if (f.is_mavlink() && f.cmd == mavlink_messages::HEARTBEAT) ++heartbeats_;
  if (!f.is_request()) return;
  // Tested before this request's own reply is queued, so only earlier replies count. Silence does
  // not prevent the count.
  if (owed_ > 0) ++overlapping_;
  if (options_.listen_only || silent_ || hanging_) return;

  const MspVersion v = version_of(f);
  const auto cmd = static_cast<uint16_t>(f.cmd);
  // Reached only by requests that could be answered; those that arrive during silence do not
  // advance the n-th and every-n-th rules.
  const std::optional<Fault> fault = rules_.next(cmd);
  using K = Fault::Kind;
  if (fault) {
    // These kinds take the place of the answer. The others fall through and alter the normal
    // answer or its timing below.
    switch (fault->kind) {
      case K::no_reply: return;
      case K::silence: silent_ = true; return;
      case K::hang_up: begin_hang_up(); return;
      case K::error_reply: enqueue(encode_msp(v, '!', cmd, {}), true); return;
      default: break;
    }
  }
  simfc::Answer a = simfc::answer(profile_, v, cmd, f.payload);
  if (a.kind == simfc::Answer::Kind::none) return;
  Bytes payload = std::move(a.payload);
  // Cut before encoding, so the frame is built for the shorter payload: with cut_to 4, ten bytes
  // become four, while three stay three.
  if (fault && fault->kind == K::cut && payload.size() > fault->cut_to)
    payload.resize(fault->cut_to);
  Bytes reply = encode_msp(v, a.kind == simfc::Answer::Kind::error ? '!' : '>', cmd, payload);
  const bool unasked = fault && fault->kind == K::unasked;
  Bytes extra = unasked ? encode_msp(v, '>', fault->unasked_cmd, fault->unasked_payload) : Bytes{};
  if (unasked && fault->unasked_first) enqueue(extra, false);
  if (fault && fault->kind == K::hold) {
    // Counted as owed from now on, so a request that comes before release() is an overlap.
    held_.push_back({std::move(reply), 0, true});
    ++owed_;
  } else {
    enqueue(std::move(reply), true);
  }
  if (unasked && !fault->unasked_first) enqueue(extra, false);
  // Comes after the reply is queued, so the reply is still sent and its bytes are included in the
  // deadline.
  if (a.hang_up_after) begin_hang_up();
}

void SimFc::enqueue(Bytes bytes, bool reply) {
  // Returns before the count is raised; an empty entry counted as owed would have no last byte to
  // settle it.
  if (bytes.empty()) return;
  if (reply) ++owed_;
  if (out_.empty()) next_byte_at_ = std::max(next_byte_at_, Clock::now());
  out_.push_back({std::move(bytes), 0, reply});
}

void SimFc::write_out() {
  while (!out_.empty() && line_->peer_fd() >= 0) {
    Out& o = out_.front();
    size_t want = o.bytes.size() - o.done;
    if (options_.baud) {
      const auto now = Clock::now();
      if (now < next_byte_at_) return;
      // The byte due exactly at next_byte_at_ may go, hence the one added. At 115200 baud and 1 ms
      // late, 1000000 / 86805 gives 11, so 12 bytes are allowed.
      const auto allowed = static_cast<size_t>((now - next_byte_at_) / byte_time()) + 1;
      want = std::min({want, allowed, kWriteChunk});
    }
    const ssize_t n = line_->write(o.bytes.data() + o.done, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      blocked_ = true;
      return;
    }
    if (n <= 0) {
      // peer_gone() empties the queue that the reference above points into, so nothing may touch
      // it afterwards. On a pty the bytes stay queued.
      if (!line_->is_pty()) {
        line_->drop_peer();
        peer_gone();
      }
      return;
    }
    o.done += static_cast<size_t>(n);
    // Moves on by the bytes written and not to the present, so late wake-ups are made up and the
    // average rate holds.
    if (options_.baud) next_byte_at_ += byte_time() * n;
    if (o.done < o.bytes.size()) continue;
    const auto at = Clock::now();
    frame_parser::Parser p;
    // The log is made by parsing the written bytes again, so raw bytes that hold no frame leave no
    // entry, and several frames sent together leave one each.
    for (auto& f : p.feed(o.bytes)) sent_.push_back({std::move(f), at, o.reply});
    cap(sent_);
    // The reply is paid only here, with its last byte written, and before pop_front() ends the
    // life of the entry.
    if (o.reply) --owed_;
    out_.pop_front();
    touch();
  }
}

void SimFc::run_streams(Clock::time_point now) {
  const bool can_send = !silent_ && !options_.listen_only && !hanging_ && line_->peer_fd() >= 0;
  for (auto& r : streams_) {
    if (now < r.due) continue;
    // Counts what the peer has not read as well as what is still queued here.
    size_t backlog = line_->peer_unread();
    for (const auto& o : out_) backlog += o.bytes.size() - o.done;
    if (can_send && backlog < kStreamBacklog) stream_round(r);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / r.spec.rate_hz));
    r.due += period;
    // A late thread skips missed rounds instead of sending them in a burst: at 10 Hz, with a round
    // due at 0 and now at 350 ms, the next is due at 450 ms.
    if (r.due < now) r.due = now + period;
  }
}

void SimFc::stream_round(Running& r) {
  const Stream& s = r.spec;
  switch (s.kind) {
    case Stream::Kind::ltm:
      for (char letter : s.ltm_frames) {
        auto p = simfc::ltm_payload(profile_, letter, r.x_counter);
        // A letter without a payload is skipped. The counter moves on only after an X frame and
        // wraps from 255 to 0.
        if (!p) continue;
        if (letter == 'X') ++r.x_counter;
        enqueue(frame_encoder::ltm(static_cast<uint8_t>(letter), *p), false);
      }
      break;
    case Stream::Kind::mavlink: {
      const auto boot_ms = static_cast<uint32_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - boot_).count());
      const auto ids = s.mavlink_ids.empty() ? simfc::default_mavlink_messages() : s.mavlink_ids;
      for (uint32_t id : ids) {
        auto extra = mavlink_messages::crc_extra(id);
        if (!extra) continue;
        std::vector<Bytes> payloads;
        // This message can yield several payloads or none, which is why a list is used; each
        // payload becomes a frame with its own sequence number.
        if (id == mavlink_messages::ADSB_VEHICLE) {
          payloads = simfc::adsb_payloads(profile_.state);
        } else if (auto p = simfc::mavlink_payload(profile_, id, boot_ms)) {
          payloads.push_back(std::move(*p));
        }
        for (const auto& p : payloads) {
          const frame_encoder::MavHeader h{r.seq++, s.sysid, s.compid};
          // A version 1 header has one byte for the message id, so an id such as 300 goes out as
          // version 2 even on a version 1 stream.
          enqueue(s.mavlink_version == 1 && id <= 255
                      ? frame_encoder::mavlink_v1(h, static_cast<uint8_t>(id), p, *extra)
                      : frame_encoder::mavlink_v2(h, id, p, *extra),
                  false);
        }
      }
      break;
    }
    case Stream::Kind::msp_radio:
      enqueue(encode_msp(MspVersion::v1, '>', simfc::msp::RADIO,
                         simfc::msp_radio_payload(profile_.state)),
              false);
      break;
    case Stream::Kind::capture:
      // Passes a copy, so the frame is there again when the index wraps to 0. stream() refuses an
      // empty capture, so the division below is by at least one.
      enqueue(r.capture[r.next_capture], false);
      r.next_capture = (r.next_capture + 1) % r.capture.size();
      break;
  }
}

void SimFc::begin_hang_up() {
  // A second call must not push the deadline back.
  if (hanging_) return;
  hanging_ = true;
  hang_begun_ = false;
  size_t backlog = 0;
  for (const auto& o : out_) backlog += o.bytes.size() - o.done;
  // One second plus the time the unsent bytes need at the set rate: 1000 bytes at 115200 baud add
  // about 87 ms.
  hang_deadline_ = Clock::now() + 1s + (options_.baud ? byte_time() * backlog : 0s);
}

void SimFc::line_down() {
  hanging_ = false;
  ++hang_ups_;
  // Time still charged for traffic on the old line must not delay the first bytes on the new one.
  next_byte_at_ = Clock::now();
  peer_gone();
}

}  // namespace testsupport
