// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user lock file: where it lives, who may hold it, and what others cannot do to it.
#include "desktop/locker.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using testsupport::TempDir;

namespace {

// lstat looks at the link itself, so a symbolic link counts as existing even when its target does
// not.
bool exists(const std::string& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

mode_t mode_of(const std::string& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Tries the lock from a child process, as a second instance would.
bool lock_in_other_process(const Locker::Places& places) {
  const pid_t pid = fork();
  if (pid == 0) {
    Locker other(places);
    // _exit skips the destructor of the child's locker, so a lock file it made stays on disk. A
    // leftover file therefore must not count as a held lock.
    _exit(other.lock() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with code 0 means the child got the lock.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each test its own three candidate folders, which the locker tries in the order runtime,
// temporary, cache.
class LockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = tmp.file("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    temp = tmp.file("tmp");
    ASSERT_EQ(mkdir(temp.c_str(), 01777), 0);
    // mkdir's mode is cut down by the umask; chmod sets the open, sticky mode of a shared
    // temporary folder in full.
    chmod(temp.c_str(), 01777);
    // Only named, not created: a locker that falls back this far has to make the folder itself.
    cache = tmp.file("cache");
  }
  Locker::Places places() const { return {runtime, temp, cache}; }
  // The user id in the name keeps users who share one temporary folder apart.
  std::string private_tmp() const { return temp + "/tovo-" + std::to_string(geteuid()); }

  TempDir tmp;
  std::string runtime, temp, cache;
};

TEST_F(LockerTest, OneHolderAtATimeAndUnlockRemovesTheFile) {
  Locker first(places());
  // The path is settled on construction, before any lock is taken.
  EXPECT_EQ(first.path(), runtime + "/" + Locker::file_name());
  std::string first_error;
  ASSERT_TRUE(first.lock(&first_error)) << first_error;
  EXPECT_TRUE(first.held());
  EXPECT_EQ(mode_of(first.path()), 0600u);

  EXPECT_FALSE(lock_in_other_process(places()));
  // The lock belongs to the locker, not the process: a second one here is refused too.
  Locker second(places());
  std::string why;
  // POSIX record locks belong to the process and would let this second attempt succeed, so they
  // alone would not be enough for the locker.
  EXPECT_FALSE(second.lock(&why));
  EXPECT_NE(why.find("locked"), std::string::npos) << why;

  // A failed attempt must not remove the holder's file.
  second.unlock();
  EXPECT_TRUE(exists(first.path()));
  EXPECT_FALSE(lock_in_other_process(places()));

  first.unlock();
  EXPECT_FALSE(first.held());
  EXPECT_FALSE(exists(first.path()));
  EXPECT_TRUE(lock_in_other_process(places()));
  std::string second_error;
  // The child just above left its file behind, so this locks an existing file. It also shows that
  // an earlier refusal does not spoil a later try.
  EXPECT_TRUE(second.lock(&second_error)) << second_error;
}

// The destructor must do what unlock() does: release the lock and remove the file.
TEST_F(LockerTest, LockEndsWithTheLocker) {
  std::string path;
  {
    Locker l(places());
    ASSERT_TRUE(l.lock());
    path = l.path();
    EXPECT_FALSE(lock_in_other_process(places()));
  }
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(lock_in_other_process(places()));
}

// Opening the file must not empty it, because at that moment another instance may still hold it.
TEST_F(LockerTest, ExistingFileIsLockedWithoutTruncation) {
  const std::string path = runtime + "/" + Locker::file_name();
  testsupport::write_file(path, "12345\n");
  chmod(path.c_str(), 0600);
  Locker l(places());
  std::string l_error;
  ASSERT_TRUE(l.lock(&l_error)) << l_error;
  EXPECT_EQ(testsupport::read_file(path), "12345\n");
}

// Following the link would let the locker open, and later act on, a file that is not its own.
TEST_F(LockerTest, LinkAtTheLockPathIsNotFollowed) {
  const std::string victim = tmp.file("victim");
  testsupport::write_file(victim, "keep me");
  const std::string path = runtime + "/" + Locker::file_name();
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

  Locker l(places());
  std::string why;
  EXPECT_FALSE(l.lock(&why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(testsupport::read_file(victim), "keep me");
  l.unlock();
  EXPECT_TRUE(exists(path));  // a refused locker removes nothing
}

TEST_F(LockerTest, FallsBackToAPrivateTemporaryFolder) {
  const std::string open_dir = tmp.file("open");
  ASSERT_EQ(mkdir(open_dir.c_str(), 0700), 0);
  // Goes past the umask, which would otherwise clear the write bits this case depends on.
  chmod(open_dir.c_str(), 0777);
  const std::string link_dir = tmp.file("link");
  // The target is a good folder, so it is being a link that gets this one refused.
  ASSERT_EQ(symlink(runtime.c_str(), link_dir.c_str()), 0);

  // Runtime folders that cannot be trusted: none, relative, missing, writable by
  // others, a link.
  for (const std::string& bad :
       {std::string(), std::string("run"), tmp.file("missing"), open_dir, link_dir}) {
    SCOPED_TRACE(bad);
    // Each round's locker goes away at the end of the round. If one lived on, the next round would
    // be refused, since they all share one path.
    Locker l({bad, temp, cache});
    EXPECT_EQ(l.path(), private_tmp() + "/" + Locker::file_name());
    std::string l_error;
    ASSERT_TRUE(l.lock(&l_error)) << l_error;
    EXPECT_EQ(mode_of(private_tmp()), 0700u);
    EXPECT_EQ(mode_of(l.path()), 0600u);
  }
}

TEST_F(LockerTest, SquattedTemporaryFolderIsPassedOver) {
  const std::string squat = private_tmp();
  // Only root can give a folder to another user, so an ordinary user tests the mode rule in place
  // of the owner rule.
  if (geteuid() == 0) {
    // Another user made the folder first.
    ASSERT_EQ(mkdir(squat.c_str(), 0700), 0);
    ASSERT_EQ(chown(squat.c_str(), 65534, 65534), 0);
  } else {
    // A folder open to everyone.
    ASSERT_EQ(mkdir(squat.c_str(), 0700), 0);
    chmod(squat.c_str(), 0777);
  }
  Locker l({std::string(), temp, cache});
  // The bad folder is neither repaired nor used; the choice moves on to the cache folder.
  EXPECT_EQ(l.path(), cache + "/tovo/" + Locker::file_name());
  std::string l_error;
  ASSERT_TRUE(l.lock(&l_error)) << l_error;
  EXPECT_EQ(mode_of(cache + "/tovo"), 0700u);

  // A link planted in the folder's place is not followed either.
  TempDir other;
  // Uses a fresh folder because the private name under temp is already taken by the squatted one.
  const std::string temp2 = other.file("tmp");
  ASSERT_EQ(mkdir(temp2.c_str(), 0700), 0);
  const std::string planted = temp2 + "/tovo-" + std::to_string(geteuid());
  // The link leads to a folder of this test, so only being a link can rule it out.
  ASSERT_EQ(symlink(other.path().c_str(), planted.c_str()), 0);
  Locker l2({std::string(), temp2, other.file("cache")});
  EXPECT_EQ(l2.path(), other.file("cache") + "/tovo/" + Locker::file_name());
}

// With no folder to use, the path stays empty and lock() fails with a reason; it does not fall
// back to the current folder.
TEST_F(LockerTest, NoSafePlaceMeansNoLock) {
  Locker l({std::string(), std::string(), std::string()});
  EXPECT_TRUE(l.path().empty());
  std::string why;
  EXPECT_FALSE(l.lock(&why));
  EXPECT_FALSE(why.empty());
}

TEST(LockerEnvironment, UsesTheUsersRuntimeFolder) {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(run, nullptr);
  // The default locker takes its folder from the real environment, so a running holder of the same
  // lock makes this test fail.
  Locker l;
  EXPECT_EQ(l.path(), std::string(run) + "/" + Locker::file_name());
  std::string l_error;
  ASSERT_TRUE(l.lock(&l_error)) << l_error;
  l.unlock();
  EXPECT_FALSE(exists(l.path()));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
