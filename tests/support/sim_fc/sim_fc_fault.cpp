// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_fc_fault.hpp"

#include <algorithm>

namespace testsupport::simfc {

// A negative count never reaches zero, as next() only decrements positive ones. A count of 0 must
// not be stored: next() would pick it once before erasing it.
void FaultRules::always(std::optional<uint16_t> cmd, Fault f, int times) {
  if (times == 0) return;
  rules_.push_back({cmd, Mode::always, 1, times, 0, std::move(f)});
}

void FaultRules::nth(std::optional<uint16_t> cmd, int n, Fault f) {
  if (n < 1) return;
  rules_.push_back({cmd, Mode::nth, n, 1, 0, std::move(f)});
}

// n is the divisor in next(), so zero has to be kept out.
void FaultRules::every(std::optional<uint16_t> cmd, int n, Fault f) {
  if (n < 1) return;
  rules_.push_back({cmd, Mode::every, n, -1, 0, std::move(f)});
}

std::optional<Fault> FaultRules::next(uint16_t cmd) {
  std::optional<Fault> picked;
  for (auto& r : rules_) {
    if (r.cmd && *r.cmd != cmd) continue;
    ++r.seen;
    bool hit = false;
    switch (r.mode) {
      case Mode::always: hit = true; break;
      case Mode::nth: hit = r.seen == r.n; break;
      case Mode::every: hit = r.seen % r.n == 0; break;
    }
    if (!hit) continue;
    // An n-th request taken by an earlier rule still uses up the n-th rule.
    if (r.mode == Mode::nth) r.times = 0;
    // The loop goes on after a pick so that later rules still count this request; an outvoted
    // `always` rule keeps its remaining times.
    if (picked) continue;
    picked = r.fault;
    if (r.times > 0) --r.times;
  }
  std::erase_if(rules_, [](const Rule& r) { return r.times == 0; });
  return picked;
}

}  // namespace testsupport::simfc
