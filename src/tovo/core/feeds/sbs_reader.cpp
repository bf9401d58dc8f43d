// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feeds/sbs_reader.hpp"

#include <utility>

#include "base/check.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/feeds/feed_signals.hpp"

namespace {

// Turns the endpoint text into a host and port and relays a LineFeed's output as one result
// signal, in which std::nullopt means the connection is over. The constructor parses the text and
// connects the relays once, so read_sbs() can be called again without doubling them. A failed
// attempt reaches the signal through on_done(), an ended connection through the feed's end signal.
constexpr std::string_view sbs_scheme = "sbs://";

// The port of an endpoint, or std::nullopt for anything but a number from 1 to 65535.
std::optional<uint16_t> read_port(std::string_view text) {
  const auto value = text::parse_number<unsigned>(text);
  if (!value || *value == 0 || *value > 65535) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

}  // namespace

SbsReader::SbsReader(std::string_view uri) {
  const std::string shown(uri);
  if (uri.size() < sbs_scheme.size()) {
    TovoLog::message("SBS: invalid device \"%s\", using %s:%u\n", shown.c_str(), host_.c_str(),
                     unsigned{port_});
  } else {
    std::string_view rest = uri.substr(sbs_scheme.size());
    std::string_view host, port;
    bool has_port = false;
    if (rest.starts_with('[') && rest.find(']') != std::string_view::npos) {
      const auto close = rest.find(']');
      // For "[::1]:30003" the bracket closes at 4, so three characters from 1 give "::1" and the
      // text after it is ":30003".
      host = rest.substr(1, close - 1);
      std::string_view after = rest.substr(close + 1);
      if (after.starts_with(':')) {
        after.remove_prefix(1);
        port = after.substr(0, after.find(':'));
        has_port = true;
      }
    } else {
      const auto colon = rest.find(':');
      // Without a colon the count is npos, which takes the whole rest as host.
      host = rest.substr(0, colon);
      if (colon != std::string_view::npos) {
        std::string_view after = rest.substr(colon + 1);
        port = after.substr(0, after.find(':'));
        has_port = true;
      }
    }
    if (!host.empty()) host_ = std::string(host);
    if (has_port && !port.empty()) {
      if (const auto p = read_port(port)) {
        port_ = *p;
      } else {
        const std::string bad(port);
        TovoLog::message("SBS: invalid port \"%s\" in \"%s\", using %u\n", bad.c_str(),
                         shown.c_str(), unsigned{port_});
      }
    }
  }

  feed_.signal_line().connect(
      [this](const std::string& line) { feed_signals::emit(result_, line); });
  feed_.signal_end().connect(
      [this](const std::string&) { feed_signals::emit(result_, std::nullopt); });
}

std::unique_ptr<SbsReader> SbsReader::create(const char* pn) {
  TOVO_RETURN_VAL_IF_FAIL(pn != NULL, nullptr);
  return std::make_unique<SbsReader>(pn);
}

void SbsReader::read_sbs(sigc::slot<void(bool)> done) {
  feed_.open(host_, port_, {}, [this, done](LineFeed::Outcome outcome, const std::string&) {
    on_done(outcome, done);
  });
}

void SbsReader::on_done(LineFeed::Outcome outcome, const sigc::slot<void(bool)>& done) {
  // A handler of the result may destroy the reader: keep the callback in hand first.
  const sigc::slot<void(bool)> callback = done;
  const bool connected = outcome == LineFeed::Outcome::CONNECTED;
  // The result goes out before the callback, and no member is touched after this emit.
  if (!connected) feed_signals::emit(result_, std::nullopt);
  if (callback) callback(connected);
}

std::optional<std::vector<std::string>> SbsReader::parse_sbs_message(std::string_view line) {
  const auto pieces = text::split(line, ',');
  // The size test comes first, so fields 0 and 1 exist when they are read.
  if (pieces.size() <= 8 || pieces[0] != "MSG") return std::nullopt;
  const auto type = text::parse_number<int>(pieces[1]);
  if (!type || *type > 5) return std::nullopt;
  return std::vector<std::string>(pieces.begin(), pieces.end());
}
