// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/radar_links.hpp"

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/startup/cli_options.hpp"

RadarLinks::RadarLinks(Timers& timers, Message message, Fields fields, Opened opened)
    : timers_(timers),
      message_(std::move(message)),
      fields_(std::move(fields)),
      opened_(std::move(opened)) {}

RadarLinks::~RadarLinks() {
  for (auto id : retries_) timers_.cancel(id);
  for (auto& f : feeds_) {
    timers_.cancel(f->again);
    f->result.disconnect();
  }
  for (auto& l : links_) l.event.disconnect();
  close();
}

void RadarLinks::setup(const std::vector<std::string>& values) {
  for (const auto& value : values) {
    for (auto part : text::split(value, ',')) {
      part = text::strip(part);
      if (part.starts_with("sbs://")) {
        add_feed(part);
      } else {
        add_link(part);
      }
    }
    if (!links_.empty()) {
      try_radar_dev();
      retries_.push_back(timers_.add_repeating(retry_ms, [this] { try_radar_dev(); }));
    }
  }
}

void RadarLinks::add_link(std::string_view device) {
  const std::string name(device);
  TovoLog::message("Set up radar device %s\n", cli::mask_passwords(name).c_str());
  Link l{MWSerial::create(), name, {}};
  // The node takes the ground station for its flight controller.
  l.serial->set_mode(MWSerialMode::SIM);
  l.serial->set_pmask(MWSerialPMask::INAV);
  MWSerial* serial = l.serial.get();
  l.event = serial->signal_serial_event().connect(
      [this, serial](MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                     bool error) {
        message_(*serial, cmd, buffer.first(std::min<size_t>(len, buffer.size())), dir, error);
      });
  links_.push_back(std::move(l));
}

void RadarLinks::add_feed(std::string_view uri) {
  auto feed = std::make_unique<Feed>();
  feed->uri = uri;
  feed->reader = std::make_unique<SbsReader>(uri);
  Feed* f = feed.get();
  feed->result = feed->reader->signal_sbs_result().connect(
      [this, f](const std::optional<std::string>& line) { on_sbs_result(*f, line); });
  feeds_.push_back(std::move(feed));
  f->reader->read_sbs();
}

void RadarLinks::on_sbs_result(Feed& feed, const std::optional<std::string>& line) {
  if (!line) {
    timers_.cancel(feed.again);
    feed.again = timers_.add_once(sbs_again_ms, [this, &feed] {
      feed.again = 0;
      feed.reader->read_sbs();
    });
    return;
  }
  if (auto fields = SbsReader::parse_sbs_message(*line)) fields_(*fields);
}

void RadarLinks::try_radar_dev() {
  for (auto& l : links_) {
    if (l.serial->get_available()) continue;
    std::string error;
    if (l.serial->open(l.device, baud, error)) {
      TovoLog::message("start radar reader %s\n", cli::mask_passwords(l.device).c_str());
      opened_(*l.serial);
    } else {
      TovoLog::message("Radar reader %s\n", cli::mask_passwords(error).c_str());
    }
  }
}

bool RadarLinks::lookup_radar(std::string_view device) const {
  for (const auto& l : links_) {
    if (l.device == device) return true;
  }
  return false;
}

void RadarLinks::close() {
  for (auto& l : links_) {
    if (l.serial->get_available()) l.serial->close();
  }
}
