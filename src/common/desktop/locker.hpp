// SPDX-License-Identifier: GPL-3.0-or-later
// Locker: a per-user lock file for single-instance use.
//
// The file sits in a folder only the user can write to: the user's runtime folder
// (XDG_RUNTIME_DIR), else a private 0700 folder under the temporary folder, else one
// under the user's cache folder. It is opened without following links and created
// 0600, so another local user can neither hold the lock nor point it at another file.
// The lock is a non-blocking exclusive lock over the whole file, bound to this
// Locker's descriptor: it ends when the Locker unlocks, is destroyed, or the process ends.
#pragma once

#include <string>

class Locker {
 public:
  // The folders a lock may live in; empty entries are skipped.
  struct Places {
    std::string runtime_dir;  // the user's runtime folder
    std::string tmp_dir;      // the temporary folder, under which a private folder is made
    std::string cache_dir;    // the user's cache folder, the last resort
  };

  // A locker for the current user, placed by the environment.
  Locker();
  // A locker placed in the given folders (the file name is the same).
  explicit Locker(const Places& places);
  ~Locker();
  Locker(const Locker&) = delete;
  Locker& operator=(const Locker&) = delete;

  // Takes the lock. False, with the reason in error (when given), when no safe folder
  // was found, the file cannot be opened or another holder has the lock.
  bool lock(std::string* error = nullptr);
  // Removes the lock file, then closes it, which releases the lock. Does nothing
  // unless this locker holds the lock, so a failed attempt never removes another's file.
  void unlock();

  bool held() const { return fd_ >= 0; }
  // The lock file's path; empty when no safe folder could be found.
  const std::string& path() const { return path_; }

  // The places the environment gives: XDG_RUNTIME_DIR, TMPDIR (else /tmp), XDG_CACHE_HOME
  // (else ~/.cache), read at each call.
  static Places environment_places();
  // The lock file's name: ".tovo-" and the login name.
  static std::string file_name();

 private:
  std::string path_;
  std::string place_error_;  // why no folder was found, told by lock()
  int fd_ = -1;
};
