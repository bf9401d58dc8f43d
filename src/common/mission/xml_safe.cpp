// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission/xml_safe.hpp"

#include <libxml/hash.h>
#include <libxml/parser.h>

#include <climits>
#include <mutex>

namespace xml_safe {

namespace {

// Parses a memory buffer into a libxml2 tree owned by the returned pointer; a refused length, a
// failed parse or a declared entity gives null and a reason instead. The parser context is freed
// on return, while the document lives on.
struct CtxtFree {
  void operator()(xmlParserCtxt* c) const noexcept { xmlFreeParserCtxt(c); }
};

bool declares_entities(const xmlDoc* doc) {
  const xmlDtd* dtd = doc->intSubset;
  if (!dtd) return false;
  auto size = [](void* table) {
    return table ? xmlHashSize(static_cast<xmlHashTablePtr>(table)) : 0;
  };
  // General and parameter entities both count; a DOCTYPE that declares neither passes.
  return size(dtd->entities) > 0 || size(dtd->pentities) > 0;
}

DocPtr refuse(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

void init_library() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

DocPtr read_memory(const char* data, size_t len, std::string* error) {
  // libxml2 takes the length as an int, so a larger size must be turned away before the cast
  // below.
  if (len > static_cast<size_t>(INT_MAX)) return refuse(error, "XML document too large");
  init_library();
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) return refuse(error, "cannot parse XML");
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
  DocPtr doc(xmlCtxtReadMemory(ctxt.get(), data, static_cast<int>(len), nullptr, nullptr, options));
  if (!doc || !ctxt->wellFormed) return refuse(error, "not well-formed XML");
  if (declares_entities(doc.get()))
    return refuse(error, "XML that declares entities is not accepted");
  return doc;
}

}  // namespace xml_safe
