// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/safe_home_exchange.hpp"

#include "base/tovo_log.hpp"
#include "core/app/tovo_core.hpp"
#include "core/places/safe_home_msp.hpp"

void SafeHomeExchange::request_safehomes(unsigned first, unsigned last) {
  // Only the first request is queued here; on_safehome queues each later one and needs this limit
  // to know where to stop.
  last_ = last;
  core_.msp().queue_cmd(MSPCmds::SAFEHOME,
                        safe_home_msp::request_payload(static_cast<uint8_t>(first)));
}

void SafeHomeExchange::publish() {
  // on_set_safehome counts on from this index, so a new run must start it at 0.
  index_ = 0;
  publish_home(0);
}

void SafeHomeExchange::publish_home(unsigned index) {
  if (index < kSafeHomesMax) {
    // An entry the table does not have is still sent, as a default SafeHome, so the
    // acknowledgements step through all eight.
    const SafeHome h = table_.get_home(index).value_or(SafeHome{});
    core_.msp().queue_cmd(MSPCmds::SET_SAFEHOME,
                          safe_home_msp::set_payload(static_cast<uint8_t>(index), h));
  } else {
    core_.msp().queue_cmd(MSPCmds::EEPROM_WRITE);
  }
  core_.msp().run_queue();
}

bool SafeHomeExchange::on_safehome(std::span<const uint8_t> payload) {
  const auto entry = safe_home_msp::from_payload(payload);
  // No further request is queued after an unreadable reply, so the read ends here with the table
  // unchanged.
  if (!entry) {
    TovoLog::message("SAFEHOME: short reply, %u bytes\n", static_cast<unsigned>(payload.size()));
    return false;
  }
  const auto [index, home] = *entry;
  table_.set_home(index, home);
  core_.neighbours().safe_home_dialog().receive_safehome(static_cast<int>(index), home);
  // Follows the index in the reply: after entry 7 the next would be 8, which ends the read even if
  // last_ is larger.
  const unsigned next = static_cast<unsigned>(index) + 1;
  if (next < kSafeHomesMax && next <= last_) {
    core_.msp().queue_cmd(MSPCmds::SAFEHOME,
                          safe_home_msp::request_payload(static_cast<uint8_t>(next)));
  }
  return true;
}

void SafeHomeExchange::on_set_safehome() {
  // Moves past the entry just acknowledged; the eighth acknowledgement makes it 8, and
  // publish_home then queues the EEPROM write.
  ++index_;
  publish_home(index_);
}
