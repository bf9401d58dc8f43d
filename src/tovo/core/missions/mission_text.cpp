// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_text.hpp"

#include "base/gobj.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

#include <glib.h>
#include <json-glib/json-glib.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace mission_text {

namespace {

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

struct DocFree {
  void operator()(xmlDoc* d) const noexcept { xmlFreeDoc(d); }
};
struct CtxtFree {
  void operator()(xmlParserCtxt* c) const noexcept { xmlFreeParserCtxt(c); }
};

// Only asked when the reader found no mission: a well-formed "mission" document without
// any element in it is an empty set, anything else is refused. Same parser settings as
// the reader, so nothing is fetched, loaded or expanded here either.
std::optional<std::vector<Mission>> classify_xml(std::string_view text, std::string* error) {
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) {
    set_error(error, "cannot parse XML");
    return std::nullopt;
  }
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
  if (!doc || !ctxt->wellFormed) {
    set_error(error, "not well-formed XML");
    return std::nullopt;
  }
  if (const xmlDtd* dtd = doc->intSubset) {
    auto size = [](void* table) {
      return table ? xmlHashSize(static_cast<xmlHashTablePtr>(table)) : 0;
    };
    if (size(dtd->entities) > 0 || size(dtd->pentities) > 0) {
      set_error(error, "XML that declares entities is not accepted");
      return std::nullopt;
    }
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || xmlStrcasecmp(root->name, reinterpret_cast<const xmlChar*>("mission")) != 0) {
    set_error(error, "not a mission document");
    return std::nullopt;
  }
  return std::vector<Mission>{};
}


std::optional<std::vector<Mission>> classify_json(std::string_view text, std::string* error) {
  if (json_io::too_deep(text)) {
    set_error(error, "JSON nested too deeply");
    return std::nullopt;
  }
  gobj::Ref<JsonParser> parser(json_parser_new());
  GError* err = nullptr;
  if (!json_parser_load_from_data(parser.get(), text.data(), static_cast<gssize>(text.size()),
                                  &err)) {
    set_error(error, std::string("not valid JSON: ") + (err ? err->message : "parse error"));
    if (err) g_error_free(err);
    return std::nullopt;
  }
  JsonNode* root = json_parser_get_root(parser.get());
  if (!root || !JSON_NODE_HOLDS_OBJECT(root)) {
    set_error(error, "not a mission document");
    return std::nullopt;
  }
  return std::vector<Mission>{};
}

}  // namespace

std::optional<std::vector<Mission>> read(std::string_view text, std::string* error) {
  if (text.empty()) {
    set_error(error, "empty mission text");
    return std::nullopt;
  }
  // The XML reader's bound for outside text holds for both formats.
  if (text.size() > xml_io::MAX_TEXT_BYTES || text.size() > static_cast<size_t>(INT_MAX)) {
    set_error(error, "mission text longer than " + std::to_string(xml_io::MAX_TEXT_BYTES) +
                         " bytes");
    return std::nullopt;
  }
  if (text.front() == '<') {
    auto missions = xml_io::read_xml_string(text);
    if (!missions.empty()) return missions;
    return classify_xml(text, error);
  }
  auto missions = json_io::from_json(text);
  if (!missions.empty()) return missions;
  return classify_json(text, error);
}

}  // namespace mission_text
