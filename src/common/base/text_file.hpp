// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the text files the user keeps (stored places, safe homes, missions) without ever
// blocking: anything but a regular file is refused before a byte is read.
#pragma once

#include <string>

namespace text_file {

// Appends the file's contents to `text`. False, with the reason in `error` (when given),
// when it cannot be opened, is not a regular file, or a read fails; after a failed read
// `text` holds what came before it.
bool read_regular(const std::string& path, std::string& text, std::string* error = nullptr);

}  // namespace text_file
