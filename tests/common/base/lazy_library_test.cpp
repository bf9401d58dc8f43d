// SPDX-License-Identifier: GPL-3.0-or-later
// LazyTable on real libraries: one that resolves and is called, a SONAME that is not
// installed and a function the library lacks, each reported once with the loader's text;
// and the first use from many threads at once.
#include "base/lazy_library.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "log_tail.hpp"

namespace {

using testsupport::LogTail;

struct ZlibApi {
  const char* (*version)();
};

void bind_zlib(LazyLibrary::Symbols& s, ZlibApi& t) { s(t.version, "zlibVersion"); }

struct ZlibWithAbsent {
  const char* (*version)();
  int (*absent)();
};

void bind_absent(LazyLibrary::Symbols& s, ZlibWithAbsent& t) {
  s(t.version, "zlibVersion");
  s(t.absent, "tovo_absent_function");
}

std::atomic<int> binds{0};
void bind_counted(LazyLibrary::Symbols& s, ZlibApi& t) {
  ++binds;
  bind_zlib(s, t);
}

TEST(LazyLibrary, ARealLibraryResolvesAndIsCalled) {
  LogTail log;
  LazyTable<ZlibApi> zlib("libz.so.1", &bind_zlib);
  const ZlibApi* api = zlib.get();
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(std::string(api->version()).substr(0, 2), "1.");
  EXPECT_EQ(zlib.get(), api);
  EXPECT_EQ(log.messages(), "");
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsReportedOnceWithTheLoadersText) {
  struct Case {
    const char* what;
    const char* soname;
    const char* reason;  // the start of the reason
    const char* loader;  // part of the loader's own text
  };
  const Case cases[] = {
      {"library", "libtovo-absent.so.0",
       "libtovo-absent.so.0 cannot be loaded: ", "cannot open shared object file"},
      {"function", "libz.so.1", "libz.so.1 lacks the function tovo_absent_function: ",
       "undefined symbol: tovo_absent_function"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogTail log;
    LazyTable<ZlibWithAbsent> table(c.soname, &bind_absent);
    std::string why;
    EXPECT_EQ(table.get(&why), nullptr);
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    EXPECT_NE(why.find(c.loader), std::string::npos) << why;
    // Asking again gives the same answer without trying or logging again.
    std::string again;
    EXPECT_EQ(table.get(&again), nullptr);
    EXPECT_EQ(again, why);
    EXPECT_EQ(log.messages(), why + "\n");
  }
}

TEST(LazyLibrary, TheFirstUseFromManyThreadsBindsOnce) {
  binds = 0;
  LazyTable<ZlibApi> zlib("libz.so.1", &bind_counted);
  std::vector<const ZlibApi*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&zlib, &slot] { slot = zlib.get(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(binds.load(), 1);
  for (const ZlibApi* api : seen) {
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api, seen.front());
    EXPECT_NE(api->version(), nullptr);
  }
}

}  // namespace
