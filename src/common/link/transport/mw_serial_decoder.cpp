// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/mw_serial_decoder.hpp"

#include "link/transport/mw_serial.hpp"

MWSerialDecoder::MWSerialDecoder(MWSerial& link) : link_(link), decoder_(*this) {}

std::unique_ptr<FrameDecoder> MWSerialDecoder::create(MWSerial& link) {
  return std::make_unique<MWSerialDecoder>(link);
}

MWDecoder* MWSerialDecoder::of(MWSerial& link) {
  auto* d = dynamic_cast<MWSerialDecoder*>(link.get_decoder());
  return d ? &d->decoder_ : nullptr;
}

SportDevValues* MWSerialDecoder::sport_values(MWSerial& link) {
  auto* d = of(link);
  return d ? &d->sport_values() : nullptr;
}

void MWSerialDecoder::feed(std::span<const uint8_t> bytes) {
  auto& s = decoder_.settings();
  const MWSerialPMask before = link_.get_pmask();
  s.rx_dir = link_.rx_direction();
  s.tx_dir = link_.tx_direction();
  s.relaxed = link_.get_relaxed();
  s.pmask = before;
  s.auto_mpm = link_.get_auto_mpm();
  decoder_.use_payload_buffer(link_.payload_buffer());

  decoder_.feed(bytes);

  // The decoder found MPM; a mask the owner set meanwhile (from a handler) wins.
  if (s.pmask != before && link_.get_pmask() == before) link_.set_pmask(s.pmask);
  link_.set_state(decoder_.state());
}

void MWSerialDecoder::serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len,
                                   uint8_t dir, bool error) {
  link_.signal_serial_event().emit(cmd, buffer, len, dir, error);
}

void MWSerialDecoder::sport_event(unsigned id, uint32_t value) {
  link_.signal_sport_event().emit(id, value);
}

void MWSerialDecoder::flysky_event(std::span<const uint8_t> frame) {
  link_.signal_flysky_event().emit(frame);
}

void MWSerialDecoder::crsf_event(std::span<const uint8_t> frame) {
  link_.signal_crsf_event().emit(frame);
}

void MWSerialDecoder::good_message() { link_.count_message(); }

void MWSerialDecoder::comms_error(std::string_view label) { link_.comms_error(label); }

bool MWSerialDecoder::debug() const { return MWSerial::debug != 0; }

std::span<uint8_t> MWSerialDecoder::grow_payload(size_t need) {
  link_.grow_payload(need);
  return link_.payload_buffer();
}
