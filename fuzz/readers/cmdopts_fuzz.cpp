// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as the extra options (cmdopts and TOVO_ARGS): split, walked against the
// option table and applied as the application applies them, and masked as the program log
// shows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/startup/cli_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const cli::OptionDict dict = cli::parse_extra_options(text, &error);
  (void)cli::mask_passwords(text);
  cli::Options opts;
  cli::PendingFiles pending;
  cli::apply_options(dict, false, opts, pending);
  (void)cli::local_option_answer(dict);
  return 0;
}
