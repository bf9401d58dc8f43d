// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol chooser's entry ids as masks: the five entries, and ids that name none.
#include "core/connection/protocol_choice.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ProtocolChoice, EntryIdsAreTheMasksInDecimal) {
  const struct {
    const char* id;
    std::optional<MWSerialPMask> mask;
  } cases[] = {
      {"1", MWSerialPMask::INAV},
      {"2", MWSerialPMask::SPORT},
      {"4", MWSerialPMask::CRSF},
      {"8", MWSerialPMask::MPM},
      {"255", MWSerialPMask::AUTO},
      // No entry active, and what no entry carries.
      {"", std::nullopt},
      {"0", std::nullopt},
      {"256", std::nullopt},
      {"-1", std::nullopt},
      {"0x8", std::nullopt},
      {"8 ", std::nullopt},
      {"AUTO", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol_choice::parse_id(c.id), c.mask) << c.id;
  EXPECT_EQ(protocol_choice::parse_id(protocol_choice::kStartId), MWSerialPMask::AUTO);
}

}  // namespace
