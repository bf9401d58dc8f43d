// SPDX-License-Identifier: GPL-3.0-or-later
// Build information fixed when the program is built, and the GL driver found at run time.
#pragma once

#include <optional>
#include <string>

namespace buildinfo {

// The version: three dot-separated numbers.
const char* get_id();
// "<short hash> / <revision date>", in one static buffer of 80 bytes returned on every call.
const char* get_build();
// The build time (UTC) and a description of the build platform.
const char* get_build_host();
// The compiler and the build tool, joined by " / ".
const char* get_build_compiler();
// GL vendor and renderer; both are left untouched when libGL or glGetString is missing.
void get_glinfo(std::optional<std::string>& vendor, std::optional<std::string>& renderer);

}  // namespace buildinfo
