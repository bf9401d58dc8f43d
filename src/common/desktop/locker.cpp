// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/locker.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A folder the lock may live in: a real folder (not a link), ours, that nobody else
// may write to.
bool is_private_dir(const std::string& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

// Makes `dir` 0700 when it does not exist, then checks it is private.
bool ensure_private_dir(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) == 0) {
    // The umask may have taken bits we need; the folder is new and ours.
    if (chmod(dir.c_str(), 0700) != 0) return false;
  } else if (errno != EEXIST) {
    return false;
  }
  return is_private_dir(dir);
}

std::string choose_dir(const Locker::Places& places, std::string& error) {
  if (g_path_is_absolute(places.runtime_dir.c_str()) && is_private_dir(places.runtime_dir))
    return places.runtime_dir;
  if (g_path_is_absolute(places.tmp_dir.c_str())) {
    const std::string dir = places.tmp_dir + "/tovo-" + std::to_string(geteuid());
    if (ensure_private_dir(dir)) return dir;
  }
  if (g_path_is_absolute(places.cache_dir.c_str())) {
    g_mkdir_with_parents(places.cache_dir.c_str(), 0700);
    const std::string dir = places.cache_dir + "/tovo";
    if (ensure_private_dir(dir)) return dir;
  }
  error = "no private folder for the lock file";
  return {};
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Locker::Places Locker::environment_places() {
  Places p;
  p.runtime_dir = env_or_empty("XDG_RUNTIME_DIR");
  p.tmp_dir = env_or_empty("TMPDIR");
  if (p.tmp_dir.empty()) p.tmp_dir = "/tmp";
  p.cache_dir = env_or_empty("XDG_CACHE_HOME");
  if (p.cache_dir.empty()) {
    const std::string home = env_or_empty("HOME");
    p.cache_dir = home.empty() ? std::string(g_get_home_dir()) + "/.cache" : home + "/.cache";
  }
  return p;
}

std::string Locker::file_name() { return std::string(".tovo-") + g_get_user_name(); }

Locker::Locker() : Locker(environment_places()) {}

Locker::Locker(const Places& places) {
  const std::string dir = choose_dir(places, place_error_);
  if (!dir.empty()) path_ = dir + "/" + file_name();
}

Locker::~Locker() { unlock(); }

bool Locker::lock(std::string* error) {
  auto fail = [error](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (held()) return true;
  if (path_.empty()) return fail(place_error_.empty() ? "no lock file path" : place_error_);
  // The holder removes the file when it unlocks; a descriptor opened just before that
  // would lock a file nobody else can find, so the lock only counts when the path still
  // names the locked file.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int fd =
        open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return fail(path_ + ": " + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
      close(fd);
      return fail(path_ + ": not a lock file of this user");
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // An open-file-description lock belongs to this descriptor only: a second Locker in
    // the same process is refused too, and closing some other descriptor of the file
    // does not drop it.
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
      const int e = errno;
      close(fd);
      return fail((e == EAGAIN || e == EACCES) ? path_ + ": locked by another holder"
                                               : path_ + ": " + std::strerror(e));
    }
    struct stat now {};
    if (stat(path_.c_str(), &now) == 0 && same_file(st, now)) {
      fd_ = fd;
      return true;
    }
    close(fd);
  }
  return fail(path_ + ": the lock file keeps changing");
}

void Locker::unlock() {
  if (!held()) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}
