// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testsupport;

namespace {

// Runs the lookup probe as a child process against throwaway folders and checks which candidate
// path it prints. Folders builds the tree and points the XDG variables and the working directory
// at it, put() adds a file with its parent folders, and find() returns the probe's answer. The
// cases add files step by step, so each expectation depends on the files put before it.
std::string probe() { return build_path("tests/common/base/tovo-base-probe"); }

void put(const std::string& path) {
  auto slash = path.rfind('/');
  run_process({"mkdir", "-p", path.substr(0, slash)});
  write_file(path, "x");
}

// A complete set of lookup folders for one case.
struct Folders {
  // Must stay the first member: the paths below are initialised from it in declaration order.
  TempDir root;
  std::string config = root.file("config"), data = root.file("data"), sys1 = root.file("sys1"),
              sys2 = root.file("sys2"), cwd = root.file("cwd");
  Folders() { run_process({"mkdir", "-p", config, data, sys1, sys2, cwd}); }
  std::string find(const std::string& name, const std::string& subdir = {}) {
    std::vector<std::string> args{probe(), "find", name};
    if (!subdir.empty()) args.push_back(subdir);
    auto r = run_process(args,
                         {{"XDG_CONFIG_HOME", config},
                          {"XDG_DATA_HOME", data},
                          {"XDG_DATA_DIRS", sys1 + ":" + sys2}},
                         cwd);
    // Drops the last character of the output, so an answer compares without its line end; empty
    // output is returned as it is.
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  }
};

}  // namespace

TEST(ConfLookup, OrderOfCandidates) {
  Folders f;
  EXPECT_EQ(f.find("layout.xml"), "none");
  // Files are added from the weakest candidate to the strongest, so each new one has to win over
  // all those already there.
  put(f.cwd + "/layout.xml");
  EXPECT_EQ(f.find("layout.xml"), "./layout.xml");
  put(f.sys2 + "/tovo/layout.xml");
  EXPECT_EQ(f.find("layout.xml"), f.sys2 + "/tovo/layout.xml");
  put(f.sys1 + "/tovo/layout.xml");
  EXPECT_EQ(f.find("layout.xml"), f.sys1 + "/tovo/layout.xml");
  put(f.data + "/tovo/layout.xml");
  EXPECT_EQ(f.find("layout.xml"), f.data + "/tovo/layout.xml");
  put(f.config + "/tovo/layout.xml");
  EXPECT_EQ(f.find("layout.xml"), f.config + "/tovo/layout.xml");
}

TEST(ConfLookup, SubdirectoryAndBareNameFallback) {
  Folders f;
  put(f.cwd + "/icon.png");
  EXPECT_EQ(f.find("icon.png", "pixmaps"), "./icon.png")
      << "the last candidate ignores the subdirectory";
  put(f.cwd + "/pixmaps/icon.png");
  EXPECT_EQ(f.find("icon.png", "pixmaps"), "./pixmaps/icon.png");
  put(f.data + "/tovo/pixmaps/icon.png");
  EXPECT_EQ(f.find("icon.png", "pixmaps"), f.data + "/tovo/pixmaps/icon.png");
}

TEST(ConfLookup, FindsFolders) {
  Folders f;
  run_process({"mkdir", "-p", f.config + "/tovo/layouts"});
  EXPECT_EQ(f.find("layouts"), f.config + "/tovo/layouts");
}
