// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc_cli.hpp"

#include <charconv>
#include <cstdio>

namespace testsupport::simfc {

namespace {

// Succeeds only if the whole string is consumed: "80x" stops at the x and fails, and so does an
// empty string. A value too large for T is refused rather than wrapped, so 70000 is no uint16_t
// port.
template <typename T>
bool number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// std::stod throws on text without a number or out of range, which becomes false here. Comparing
// the used length refuses "5Hz". `out` may already be overwritten when the result is false.
bool positive(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out > 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The defaults named here (inav7, v2, 50) repeat the initialisers of CliOptions, and the options
// repeat the branches of parse_cli(), so they have to change together.
std::string cli_usage() {
  return "Usage: tovo-sim-fc [OPTION...]\n"
         "Starts a simulated flight controller and prints its device string.\n"
         "\n"
         "  --profile=NAME      inav7 (default), inav18, btfl or multiwii\n"
         "  --tcp[=PORT]        listen on 127.0.0.1 instead of a pty (PORT 0: any free one)\n"
         "  --baud=N            pace the output at N baud\n"
         "  --ltm=HZ            send LTM telemetry HZ times a second\n"
         "  --mavlink=HZ        send MAVLink telemetry HZ times a second\n"
         "  --mavlink-v1        send MAVLink v1 frames (default v2)\n"
         "  --capture=FILE      send the frames of a recorded file\n"
         "  --capture-rate=N    frames a second of the capture (default 50)\n"
         "  --armed             start armed\n"
         "  --listen-only       answer nothing and send nothing\n"
         "  --verbose           print every frame received on standard error\n"
         "  --help              show this text\n";
}

// `error` must be empty on entry, because need_value() judges by it. A repeated option overwrites
// the earlier one, and --help does not stop the loop, so a bad option after it still fails.
std::optional<CliOptions> parse_cli(const std::vector<std::string>& args, std::string& error) {
  CliOptions o;
  for (const auto& a : args) {
    const auto eq = a.find('=');
    // Only the first '=' splits: "--capture=a=b" gives the value "a=b". Without one, substr(0,
    // npos) takes the whole argument as the key.
    const std::string key = a.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : a.substr(eq + 1);
    const bool has_value = eq != std::string::npos;
    auto need_value = [&]() {
      if (!has_value || value.empty()) error = "option " + key + " needs a value";
      return error.empty();
    };
    if (key == "--help") {
      o.help = true;
    } else if (key == "--profile") {
      if (!need_value()) return std::nullopt;
      if (!Profile::by_name(value)) {
        error = "unknown profile \"" + value + "\"";
        return std::nullopt;
      }
      o.profile = value;
    } else if (key == "--tcp") {
      o.tcp = true;
      // A bare --tcp keeps port 0, while "--tcp=" has an empty value and is reported as a bad
      // port.
      if (has_value && !number(value, o.port)) {
        error = "bad port \"" + value + "\"";
        return std::nullopt;
      }
    } else if (key == "--baud") {
      if (!need_value()) return std::nullopt;
      // Zero is the value of a CliOptions without --baud, so it is not accepted as a rate.
      if (!number(value, o.baud) || o.baud == 0) {
        error = "bad baud rate \"" + value + "\"";
        return std::nullopt;
      }
    } else if (key == "--ltm" || key == "--mavlink" || key == "--capture-rate") {
      if (!need_value()) return std::nullopt;
      // Binding the chosen field lets one check serve all three rates.
      double& target = key == "--ltm"       ? o.ltm_hz
                       : key == "--mavlink" ? o.mavlink_hz
                                            : o.capture_rate;
      if (!positive(value, target)) {
        error = "bad rate \"" + value + "\"";
        return std::nullopt;
      }
    } else if (key == "--mavlink-v1" && !has_value) {
      // Switches match only without a value, so "--mavlink-v1=1" ends in the unknown-option
      // branch.
      o.mavlink_version = 1;
    } else if (key == "--capture") {
      if (!need_value()) return std::nullopt;
      o.capture = value;
    } else if (key == "--armed" && !has_value) {
      o.armed = true;
    } else if (key == "--listen-only" && !has_value) {
      o.listen_only = true;
    } else if (key == "--verbose" && !has_value) {
      o.verbose = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

std::unique_ptr<SimFc> start_from(const CliOptions& o) {
  SimFc::Options opts;
  opts.baud = o.baud;
  opts.listen_only = o.listen_only;
  // by_name() is dereferenced unchecked, so the name must be a known one; parse_cli() ensures that
  // for its own results.
  auto fc = std::make_unique<SimFc>(*Profile::by_name(o.profile), opts);
  fc->state([&](State& s) { s.armed = o.armed; });
  // State and streams are set up before the link is started below. A rate of 0, the default, means
  // no stream.
  if (o.ltm_hz > 0) fc->stream(Stream::ltm(o.ltm_hz));
  if (o.mavlink_hz > 0) fc->stream(Stream::mavlink(o.mavlink_hz, o.mavlink_version));
  if (!o.capture.empty()) fc->stream(Stream::capture(o.capture, o.capture_rate));
  if (o.tcp)
    fc->start_tcp(o.port);
  else
    fc->start_pty();
  return fc;
}

std::string describe(const frame_parser::Frame& f) {
  using frame_parser::Proto;
  char line[160];
  switch (f.proto) {
    case Proto::msp_v1:
    case Proto::msp_v2:
    case Proto::msp_v2_in_v1: {
      const char* v = f.proto == Proto::msp_v1 ? "v1" : f.proto == Proto::msp_v2 ? "v2" : "v2/v1";
      std::snprintf(line, sizeof line, "MSP %s %c %u (%zu bytes)", v, f.direction, f.cmd,
                    f.payload.size());
      break;
    }
    case Proto::ltm:
      std::snprintf(line, sizeof line, "LTM %c (%zu bytes)", static_cast<char>(f.cmd),
                    f.payload.size());
      break;
    // Whatever is neither MSP nor LTM is printed as MAVLink, and as v2 unless it is mavlink_v1.
    default:
      std::snprintf(line, sizeof line, "MAVLink v%d %u (%zu bytes)",
                    f.proto == Proto::mavlink_v1 ? 1 : 2, f.cmd, f.payload.size());
      break;
  }
  return line;
}

}  // namespace testsupport::simfc
