// SPDX-License-Identifier: GPL-3.0-or-later
// logpull's command line, read sizes, size texts, Bluetooth addresses and port lookup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "btaddr.hpp"
#include "command_line.hpp"
#include "download_loop.hpp"
#include "fatal.hpp"
#include "logpull_test_image.hpp"
#include "ports.hpp"
#include "printable.hpp"
#include "test_support.hpp"

using namespace logpull;
namespace fs = std::filesystem;

// Read sizes come out as multiples of 1024, rounded down: 5000 is 4 * 1024 = 4096 and 65535 is 63
// * 1024 = 64512. A result of zero, or text without a number, gives the default of 4096, so 1000
// grows to 4096 while 1024 stays. Only a capital K multiplies. The digit texts at the end are too
// large for 32 or 64 bits and must be refused, as 4294967296 would wrap to 0 and pass as the
// default.
TEST(LogpullCommandLine, ReadSizes) {
  struct Case {
    const char* text;
    // No value means the text is refused, which is different from falling back to 4096.
    std::optional<uint32_t> want;
  } cases[] = {
      {"8K", 8192},
      {"8192", 8192},
      {"1000", 4096},
      {"0", 4096},
      {"5000", 4096},
      {"4096", 4096},
      {"63K", 64512},
      {"65535", 64512},
      {"8KB", 8192},
      {"x12", 4096},
      {"", 4096},
      {"2k", 4096},
      {"1024", 1024},
      {"64K", std::nullopt},
      {"65536", std::nullopt},
      {"2M", std::nullopt},
      {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-4096", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLine::read_size(c.text), c.want) << c.text;
}

// The whole text is compared, so a change of wording, spelling or spacing in the usage has to be
// made here too. The program name appears just as it was passed in.
TEST(LogpullCommandLine, UsageText) {
  EXPECT_EQ(CommandLine::usage("./logpull"),
            "Usage of ./logpull [options] [device]\n"
            "  -dir string\n    \toutput directory ($(cwd) if not specified)\n"
            "  -erase\n    \terase after download\n"
            "  -file string\n    \toutput file, auto-generated (bbl_YYYY-MM-DD_hhmmss.TXT) if not "
            "specified\n"
            "  -info\n    \tshow flash info and exit\n"
            "  -only-erase\n    \terase only and exit\n"
            "  -readsize string\n    \tdefault read size (bytes, K,M may use used as modifier, "
            "e.g. 8192, 8K) (default \"4096\")\n"
            "  -test\n    \tdownload whole flash regardess of used state\n"
            "\n  device is the FC serial device, which may be auto-dectected\n");
}

namespace {
// Takes the arguments by value so that the program name can be put in front. The array has no
// closing null pointer, so the parser has to stop at the count.
CommandLine::Result parse(std::vector<const char*> args) {
  args.insert(args.begin(), "logpull");
  return CommandLine::parse(static_cast<int>(args.size()), args.data());
}
}  // namespace

// One or two dashes are equal, and a value may follow after "=" or as the next argument.
TEST(LogpullCommandLine, OptionForms) {
  auto r = parse(
      {"--dir=out", "-file", "f.TXT", "-erase", "--test", "--readsize", "8K", "/dev/ttyACM3"});
  // A status of -1 means the run goes on; 0 or more is the status to exit with.
  EXPECT_EQ(r.exit_status, -1);
  EXPECT_EQ(r.options.dir, "out");
  EXPECT_EQ(r.options.file, "f.TXT");
  EXPECT_TRUE(r.options.erase);
  EXPECT_TRUE(r.options.test);
  EXPECT_FALSE(r.options.info);
  EXPECT_FALSE(r.options.only_erase);
  EXPECT_EQ(r.read_size, 8192u);
  EXPECT_EQ(r.device, "/dev/ttyACM3");

  // After a bare "--" even a text with a leading dash is the device.
  r = parse({"-info=true", "--only-erase=false", "--", "-odd-name"});
  EXPECT_EQ(r.exit_status, -1);
  EXPECT_TRUE(r.options.info);
  EXPECT_FALSE(r.options.only_erase);
  EXPECT_EQ(r.device, "-odd-name");
  EXPECT_EQ(r.read_size, 4096u);

  // Nothing after "=" is an empty value, not a missing one, so "x" is still the device and is not
  // taken as the file name.
  r = parse({"-file=", "x"});
  EXPECT_EQ(r.options.file, "");
  EXPECT_EQ(r.device, "x");
}

TEST(LogpullCommandLine, BadInputIsStatusTwo) {
  // In order: an unknown option, a missing value, a value that is no boolean, three dashes, a
  // second device and an option without a name.
  const std::vector<std::vector<const char*>> bad = {
      {"-bogus"}, {"--dir"}, {"-erase=maybe"}, {"---dir=x"}, {"/dev/a", "/dev/b"}, {"-="},
  };
  for (const auto& args : bad) {
    auto r = parse(args);
    EXPECT_EQ(r.exit_status, 2) << args[0];
    EXPECT_NE(r.message.find("Usage of logpull [options] [device]\n"), std::string::npos);
  }
  // A well-formed option with a refused value also ends with 2, but the message names the value
  // and leaves the usage out.
  auto r = parse({"-readsize=64K"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.message.find("Usage"), std::string::npos);
  EXPECT_NE(r.message.find("64K"), std::string::npos);

  r = parse({"-h"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.message, CommandLine::usage("logpull"));
}

// The unit is chosen before rounding: 1048575 is still below 1 MB, so it reads 1024.0KB. MB is the
// largest unit, even for the highest 32-bit value.
TEST(LogpullSizes, SizeTextsAndFatalLine) {
  EXPECT_EQ(esize(0), "0B");
  EXPECT_EQ(esize(1023), "1023B");
  EXPECT_EQ(esize(1024), "1.0KB");
  EXPECT_EQ(esize(10000), "9.8KB");
  EXPECT_EQ(esize(1048575), "1024.0KB");
  EXPECT_EQ(esize(1048576), "1.0MB");
  EXPECT_EQ(esize(4294967295u), "4096.0MB");
  EXPECT_TRUE(has_shape(fatal::line("boom"), "####/##/## ##:##:## boom\n"));
}

// The bytes are stored last field first, so AB leads the result.
TEST(LogpullBtAddr, AddressesAndNames) {
  EXPECT_EQ(btaddr::str2ba("01:23:45:67:89:AB"),
            (btaddr::Address{0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
  // A field without hex digits counts as 0, and one above FF is held at FF: 123 gives FF, not 23.
  EXPECT_EQ(btaddr::str2ba("zz:123:45:67:89:ab"),
            (btaddr::Address{0xAB, 0x89, 0x67, 0x45, 0xFF, 0x00}));
  // The length alone does not make an address: there must be six fields. The looser check below
  // accepts this text, so the program treats it as an address and reports it as invalid later.
  EXPECT_FALSE(btaddr::str2ba("01:2:3:4:5:6:7:89").has_value());  // 17 characters, 8 fields
  EXPECT_FALSE(btaddr::str2ba("01:23:45:67:89").has_value());
  EXPECT_TRUE(btaddr::looks_like_address("01:23:45:67:89:AB"));
  EXPECT_TRUE(btaddr::looks_like_address("01:2:3:4:5:6:7:89"));
  for (const char* serial :
       {"/dev/ttyACM0", "ab", "x", "", "01:23:45:67:89:ABC", "0123:45:67:89:AB"})
    EXPECT_FALSE(btaddr::looks_like_address(serial)) << serial;
}

namespace {

// A sysfs-like tree: class/tty/<name>/device -> a USB interface under a USB device.
class FakeSysfs {
 public:
  // The ids lie on the USB device, one level above the interface that the tty links to, so the
  // lookup has to climb. Each ends in a newline, which must not count when ids are compared.
  void usb_tty(const std::string& name, const std::string& usbdev, const std::string& vid,
               const std::string& pid) {
    fs::path dev = root() / "devices/pci0000:00/usb1" / usbdev;
    fs::path intf = dev / (usbdev + ":1.0");
    fs::create_directories(intf / "tty" / name);
    testsupport::write_file(dev / "idVendor", vid + "\n");
    testsupport::write_file(dev / "idProduct", pid + "\n");
    link(name, intf);
  }
  // Has a device link but no id files above it, so the lookup must pass over it without an error.
  void pci_tty(const std::string& name) {
    fs::path dev = root() / "devices/pci0000:00/0000:00:16.3";
    fs::create_directories(dev);
    link(name, dev);
  }
  // Has no device link at all.
  void virtual_tty(const std::string& name) { fs::create_directories(root() / "class/tty" / name); }
  fs::path root() const { return dir_.path(); }

 private:
  // A relative link is resolved from the folder that holds it, so the target is worked out from
  // there, and that folder has to exist first.
  void link(const std::string& name, const fs::path& target) {
    fs::path t = root() / "class/tty" / name;
    fs::create_directories(t);
    fs::create_directory_symlink(fs::relative(target, t), t / "device");
  }
  testsupport::TempDir dir_;
};

// An empty text means that the tree was listed and nothing matched; no value means that it could
// not be listed.
std::optional<std::string> find(const FakeSysfs& s, std::string* err = nullptr) {
  std::string e;
  auto r = ports::enumerate_ports(s.root().string(), e);
  if (err) *err = e;
  return r;
}

}  // namespace

// Ports are added between the lookups to show which one wins. ttyACM2 comes before ttyACM10,
// though it was added later and plain text order would put it after.
TEST(LogpullPorts, FirstMatchingUsbPort) {
  FakeSysfs s;
  s.virtual_tty("tty0");
  s.pci_tty("ttyS0");
  EXPECT_EQ(find(s), "");
  s.usb_tty("ttyUSB0", "1-1", "0403", "6001");
  s.usb_tty("ttyACM10", "1-3", "0483", "5740");
  EXPECT_EQ(find(s), "/dev/ttyACM10");
  s.usb_tty("ttyACM2", "1-2", "0483", "5740");
  EXPECT_EQ(find(s), "/dev/ttyACM2");
}

// One id is longer than the wanted one and the other shorter, so a comparison by prefix in either
// direction would wrongly match.
TEST(LogpullPorts, IdsCompareAsWholeTexts) {
  FakeSysfs s;
  s.usb_tty("ttyACM0", "1-1", "04830", "5740");
  s.usb_tty("ttyACM1", "1-2", "0483", "574");
  EXPECT_EQ(find(s), "");
}

TEST(LogpullPorts, UnlistableTreeIsAnError) {
  testsupport::TempDir d;
  std::string err;
  auto r = ports::enumerate_ports(d.path() + "/missing", err);
  EXPECT_FALSE(r.has_value());
  EXPECT_NE(err.find("missing"), std::string::npos);
}

// Bytes outside the range from space to "~" become \x and two hex digits. The s suffix on the text
// with zero bytes keeps them; a plain literal would end at the first.
TEST(LogpullPrintable, FlightControllerTextsAreEscaped) {
  using namespace std::string_literals;
  struct Case {
    std::string in, want;
  } cases[] = {
      {"INAV", "INAV"},
      {"", ""},
      {"\x1b]0;", "\\x1b]0;"},
      {"\x1b[2J", "\\x1b[2J"},
      {"A\0\0\0"s, "A\\x00\\x00\\x00"},
      {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
      {"\xc2\x9b", "\\xc2\\x9b"},  // CSI as UTF-8
      {"a\\x1b", "a\\\\x1b"},      // a literal backslash stays distinguishable
      {" ~", " ~"},
  };
  for (const auto& k : cases) EXPECT_EQ(printable(k.in), k.want) << k.want;
}
