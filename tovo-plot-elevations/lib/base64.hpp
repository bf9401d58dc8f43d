// SPDX-License-Identifier: GPL-3.0-or-later
// Standard Base64 decoding (RFC 4648 alphabet, '=' padding), for the service's access key.
#pragma once

#include <optional>
#include <string>

namespace pe {

// The decoded bytes, or nothing when the text is not valid Base64. Line breaks are skipped.
std::optional<std::string> base64_decode(const std::string& text);

}  // namespace pe
