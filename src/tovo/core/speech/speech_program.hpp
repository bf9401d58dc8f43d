// SPDX-License-Identifier: GPL-3.0-or-later
// speech_program: starts the external speech program named by a command line. The command is
// split at blanks into an argument vector (no shell), searched for on the PATH and run in
// "/" with its output discarded; sentences reach it through a pipe on its standard input.
#pragma once

#include <optional>
#include <string>

namespace speech_program {

// The write end of the program's standard input, or none with the reason in error (when
// given).
std::optional<int> start(const std::string& command, std::string* error = nullptr);

}  // namespace speech_program
