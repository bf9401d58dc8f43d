// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/terrain_run.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <set>

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/editor/mission_home.hpp"
#include "mission/xml_io.hpp"

namespace terrain {

namespace {

// Runs the elevation tool as a child process on the GLib main loop and turns its output into
// results. run writes the mission into a fresh folder, start spawns the tool, on_out gathers its
// lines, and on_exit empties the pipes, calls the stored exited function and deletes the Child.
// The set in groups() outlives the Child, so remove_plots can still signal windows left open. The
// priority is a larger number than G_PRIORITY_DEFAULT and is therefore served later, which lets
// ready output be read before the exit is handled.
constexpr int CHILD_PRIORITY = 200;

// std::to_chars ignores the locale, so 51.5 with 8 places is 51.50000000 even where the locale
// writes a comma.
std::string fixed(double v, int places) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places);
  return std::string(buf, r.ptr);
}

// Group ids of the runs: run adds one after a start, its exit handler drops it once the group is
// empty, and remove_plots clears them all.
std::set<pid_t>& groups() {
  static std::set<pid_t> g;
  return g;
}

std::string escape(std::string_view s) {
  gchar* e = g_markup_escape_text(s.data(), static_cast<gssize>(s.size()));
  std::string out(e);
  g_free(e);
  return out;
}

// Runs in the child between fork and exec, so whatever the tool starts later inherits the new
// group.
void child_setup(gpointer) { setpgid(0, 0); }

// One child with its standard output and error read line by line from non-blocking pipes.
// It ends when the child exits (the watch runs after waiting output at default priority);
// what is still in the pipes then is read without waiting, since plot windows that inherit
// the pipes may keep them open long after.
struct Child {
  GPid pid = 0;
  // -1 marks a closed descriptor and 0 below a source that is gone; on_out, finish_pipes and the
  // destructor rely on both.
  int fd_out = -1;
  int fd_err = -1;
  guint src_out = 0;
  guint src_err = 0;
  std::string part_out, part_err;
  std::vector<std::string> out_lines;
  std::vector<std::string> err_lines;
  // The caller sets this after start returns and before the main loop runs again, since on_exit
  // calls it without a check.
  std::function<void(Child&, int)> exited;

  // The sources go before the descriptors are closed, so the main loop never polls a closed or
  // reused number.
  ~Child() {
    if (src_out != 0) g_source_remove(src_out);
    if (src_err != 0) g_source_remove(src_err);
    if (fd_out >= 0) close(fd_out);
    if (fd_err >= 0) close(fd_err);
  }

  // Moves whole lines out and keeps the rest for the next read: "ab\ncd" yields the line "ab\n"
  // and leaves "cd" in part.
  static void take(std::string& part, std::vector<std::string>& lines, const char* buf, size_t n) {
    part.append(buf, n);
    size_t pos;
    while ((pos = part.find('\n')) != std::string::npos) {
      lines.push_back(part.substr(0, pos + 1));
      part.erase(0, pos + 1);
    }
  }

  // Reads what is there; false at end of file or on an error.
  bool drain(int& fd, std::string& part, std::vector<std::string>& lines) {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        take(part, lines, buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // The pipe is empty for now but still open, so the caller keeps its source.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0) TovoLog::message("IOChannelError: %s\n", g_strerror(errno));
      return false;
    }
  }

  void finish_pipes() {
    if (fd_out >= 0) drain(fd_out, part_out, out_lines);
    if (fd_err >= 0) drain(fd_err, part_err, err_lines);
    // Text after the last newline becomes a final line without a line end.
    if (!part_out.empty()) out_lines.push_back(std::move(part_out));
    if (!part_err.empty()) err_lines.push_back(std::move(part_err));
    part_out.clear();
    part_err.clear();
  }
};

gboolean on_out(gint fd, GIOCondition, gpointer data) {
  auto* c = static_cast<Child*>(data);
  const bool is_out = fd == c->fd_out;
  int& f = is_out ? c->fd_out : c->fd_err;
  const bool more =
      c->drain(f, is_out ? c->part_out : c->part_err, is_out ? c->out_lines : c->err_lines);
  // At end of file the return value removes the source, so its id is zeroed to keep the destructor
  // from removing it again; -1 likewise prevents a second close.
  if (more) return G_SOURCE_CONTINUE;
  (is_out ? c->src_out : c->src_err) = 0;
  close(f);
  f = -1;
  return G_SOURCE_REMOVE;
}

void on_exit(GPid pid, gint status, gpointer data) {
  auto* c = static_cast<Child*>(data);
  g_spawn_close_pid(pid);
  c->finish_pipes();
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Moved to a local so that the callable does not depend on the Child, which is deleted below.
  auto done = std::move(c->exited);
  done(*c, code);
  delete c;
}

// Starts args (found through PATH) as a process group leader. Null when it cannot start;
// error then holds the reason.
Child* start(const std::vector<std::string>& args, std::string& error) {
  // The pointers borrow the strings of args, which must stay unchanged until the spawn call
  // returns; the null ends the list.
  std::vector<char*> av;
  for (const auto& a : args) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  auto* c = new Child;
  GError* err = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD the child watch could not collect the exit status.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
  if (!g_spawn_async_with_pipes(nullptr, av.data(), nullptr, flags, child_setup, nullptr, &c->pid,
                                nullptr, &c->fd_out, &c->fd_err, &err)) {
    error = err->message;
    g_error_free(err);
    delete c;
    return nullptr;
  }
  // The parent sets the group too, so a signal sent right after the start reaches it.
  setpgid(c->pid, c->pid);
  // drain reads until EAGAIN; on a blocking pipe its last read would stall the main loop.
  for (int fd : {c->fd_out, c->fd_err}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  const auto cond = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR);
  c->src_out = g_unix_fd_add(c->fd_out, cond, on_out, c);
  c->src_err = g_unix_fd_add(c->fd_err, cond, on_out, c);
  g_child_watch_add_full(CHILD_PRIORITY, c->pid, on_exit, c, nullptr);
  return c;
}

}  // namespace

// Zero margin and RTH altitude are left out, but altmode 0 is a real choice: it gives
// --force-alt=0, and only -1 omits the option.
std::vector<std::string> argv(const Params& p, const std::string& mission_file,
                              const std::string& output_file) {
  std::vector<std::string> a{TOOL, "--no-mission-alts",
                             "--home=" + fixed(p.lat, 8) + "," + fixed(p.lon, 8)};
  if (p.margin != 0) a.push_back("--margin=" + std::to_string(p.margin));
  if (p.rth_alt != 0) a.push_back("--rth-alt=" + std::to_string(p.rth_alt));
  if (p.replace) a.push_back("--output=" + output_file);
  if (p.land) a.push_back("--upland");
  if (p.altmode != -1) a.push_back("--force-alt=" + std::to_string(p.altmode));
  a.push_back(mission_file);
  return a;
}

std::string command_line(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) {
    if (!s.empty()) s += ' ';
    s += a;
  }
  return s;
}

std::string mission_file_name() {
  char buf[64];
  std::snprintf(buf, sizeof buf, ".mi-%d-%08x.xml", static_cast<int>(getpid()),
                static_cast<unsigned>(g_random_int_range(0, (1 << 24) - 1)));
  return buf;
}

// A limit of 0 switches its colour off, and the dive limit is negative: with limits 5 and -7,
// angles 6.2 and -8 are red while 4 and -6 are not.
std::string report_markup(const std::vector<std::string>& lines, double max_climb,
                          double max_dive) {
  std::string m = "<tt>";
  for (const auto& l : lines) {
    bool red = false;
    std::string_view body = l;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    const auto fields = text::split(body, '\t');
    if (fields.size() == 3) {
      // g_ascii_strtod needs a terminated string, which a view into the line is not.
      const std::string f(fields[1]);
      const double angle = g_ascii_strtod(f.c_str(), nullptr);
      red = (angle > 0 && max_climb > 0 && angle > max_climb) ||
            (angle < 0 && max_dive < 0 && angle < max_dive);
    }
    if (red) {
      m += "<span foreground='red'>" + escape(l) + "</span>";
    } else {
      m += escape(l);
    }
  }
  m += "</tt>";
  return m;
}

std::string plot_error_markup(std::string_view last_err_line) {
  std::string_view l = last_err_line;
  while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
  return "Plot Error: " + escape(l);
}

std::optional<double> read_angle(std::string_view t) {
  std::string s(text::strip(t));
  for (auto& ch : s)
    if (ch == ',') ch = '.';
  return text::leading_number<double>(s);
}

HomeChoice choose_home(const std::string& dialog_pos, const geo::Position& home,
                       const std::optional<std::string>& home_text,
                       const std::function<bool(const geo::Position&)>& inside,
                       const geo::Position& centre) {
  HomeChoice c;
  c.pos = home;
  if (dialog_pos.empty()) {
    c.read_defaults = true;
    // 0,0 counts as never placed: the home text is tried first, then the view's centre.
    if (home.lat == 0.0 && home.lon == 0.0) {
      const auto parsed = home_text ? elev_plot::parse_home(*home_text) : std::nullopt;
      c.pos = parsed.value_or(centre);
      c.place = true;
    }
  }
  // Checked last, so a position taken from the home text is also replaced by the centre when it
  // lies outside the view.
  if (!inside(c.pos)) {
    c.pos = centre;
    c.place = true;
  }
  return c;
}

// Flags are only ever set here, so one result can gather what is found over many lines.
void probe_line(std::string_view line, bool has_land, ProbeResult& r) {
  if (line.find("-force-alt") != std::string_view::npos) r.force_alt = true;
  if (has_land && line.find("-upland") != std::string_view::npos) r.upland = true;
}

std::unique_ptr<RunFolder> RunFolder::make() {
  GError* err = nullptr;
  gchar* p = g_dir_make_tmp("tovo-terrain-XXXXXX", &err);
  if (p == nullptr) {
    TovoLog::message("Terrain folder: %s\n", err->message);
    g_error_free(err);
    return nullptr;
  }
  std::unique_ptr<RunFolder> f(new RunFolder(p));
  g_free(p);
  return f;
}

// The files go first because rmdir removes only an empty folder.
RunFolder::~RunFolder() {
  if (GDir* d = g_dir_open(path_.c_str(), 0, nullptr)) {
    while (const char* n = g_dir_read_name(d)) g_unlink(file(n).c_str());
    g_dir_close(d);
  }
  g_rmdir(path_.c_str());
}

void run(const Params& p, const Mission& ms, std::function<void(Outcome)> done) {
  // Reports failure from an idle, so done is not called before run has returned. The heap copy of
  // done is freed by the source's destroy function.
  auto fail_later = [done] {
    auto* cb = new std::function<void(Outcome)>(done);
    g_idle_add_full(
        CHILD_PRIORITY,
        [](gpointer d) -> gboolean {
          auto* f = static_cast<std::function<void(Outcome)>*>(d);
          (*f)(Outcome{});
          return G_SOURCE_REMOVE;
        },
        cb, [](gpointer d) { delete static_cast<std::function<void(Outcome)>*>(d); });
  };
  // Shared because the exited callback holds it: std::function needs copyable captures, and the
  // files must last while the tool runs. The early returns drop the last reference, which removes
  // the folder.
  std::shared_ptr<RunFolder> folder = RunFolder::make();
  if (!folder) {
    fail_later();
    return;
  }
  const std::string mfile = folder->file(mission_file_name());
  const std::string ofile = p.replace ? folder->file(mission_file_name()) : std::string();
  const auto args = argv(p, mfile, ofile);
  const Mission one[] = {ms};
  if (!xml_io::to_xml_file(mfile, one)) {
    TovoLog::message("Terrain mission %s not written\n", mfile.c_str());
    fail_later();
    return;
  }
  TovoLog::message("%s\n", command_line(args).c_str());
  std::string error;
  Child* c = start(args, error);
  if (c == nullptr) {
    TovoLog::message("Spawn Error: %s\n", error.c_str());
    fail_later();
    return;
  }
  // Registered at once, so remove_plots reaches a tool that is still working as well as its
  // windows.
  groups().insert(c->pid);
  const double hlat = p.lat, hlon = p.lon;
  c->exited = [folder, ofile, hlat, hlon, done](Child& ch, int code) {
    // A group with no member left (no plot window) is forgotten now: once empty its number
    // may be given to someone else's group.
    if (kill(-ch.pid, 0) != 0 && errno == ESRCH) groups().erase(ch.pid);
    Outcome o;
    o.started = true;
    o.exit_status = code;
    o.out_lines = std::move(ch.out_lines);
    if (!ch.err_lines.empty()) o.last_err = ch.err_lines.back();
    // A revised mission is read only after exit status 0 and when an output file was asked for and
    // exists; otherwise revised stays empty.
    if (code == 0 && !ofile.empty() && g_file_test(ofile.c_str(), G_FILE_TEST_IS_REGULAR)) {
      auto missions = xml_io::read_xml_file(ofile);
      if (missions && !missions->empty()) {
        o.revised = std::move(missions->front());
        // homey takes the latitude and homex the longitude.
        o.revised->homey = hlat;
        o.revised->homex = hlon;
      }
    }
    done(std::move(o));
  };
}

void probe(bool has_land, std::function<void(ProbeResult)> done) {
  std::string error;
  Child* c = start({TOOL, "--help"}, error);
  if (c == nullptr) {
    TovoLog::message("Spawn Error: %s\n", error.c_str());
    return;
  }
  // The probe is short-lived and leaves nothing behind; it is not a run's group.
  c->exited = [has_land, done](Child& ch, int) {
    ProbeResult r;
    // Only the lines from standard error are searched for the options.
    for (const auto& l : ch.err_lines) probe_line(l, has_land, r);
    done(r);
  };
}

void remove_plots() {
  // A negative id makes kill signal the whole group rather than one process.
  for (pid_t g : groups()) kill(-g, SIGTERM);
  groups().clear();
}

// Returns a copy, in ascending order since the set is sorted.
std::vector<pid_t> run_groups() { return {groups().begin(), groups().end()}; }

}  // namespace terrain
