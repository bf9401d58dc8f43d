// SPDX-License-Identifier: GPL-3.0-or-later
// xml_safe: parsing the XML files users and other programs hand over (missions, overlays).
//
// Documents are parsed without network access, DTD loading or entity substitution, the
// parser's own messages kept quiet, and a document that declares entities is refused, so a
// file cannot make the reader fetch, expand or print anything. libxml2 is initialised once
// for the process and never cleaned up here.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string>

namespace xml_safe {

struct DocFree {
  void operator()(xmlDoc* d) const noexcept { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

void init_library();

// The document, or none with the reason in `error` (when given).
DocPtr read_memory(const char* data, size_t len, std::string* error = nullptr);

}  // namespace xml_safe
