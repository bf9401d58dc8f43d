// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overlays/kml_reader.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "base/text.hpp"
#include "base/text_file.hpp"
#include "base/tovo_log.hpp"
#include "mission/xml_safe.hpp"

namespace kml {

namespace {

// libxml2 keeps a namespace prefix apart from the name, so kml:Style matches "Style" as well. The
// type is tested first because text and comment nodes also turn up among the children.
bool is_element(const xmlNode* n, const char* local_name) {
  return n->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(n->name), local_name) == 0;
}

// Joins the text of the node and everything below it. libxml2 returns an allocated copy, which has
// to go back through xmlFree.
std::string content(const xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

// A missing attribute and an empty one both give an empty string.
std::string attribute(const xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}

// The first element of that local name below `n` (not `n` itself), depth-first.
const xmlNode* first_below(const xmlNode* n, const char* local_name) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (is_element(c, local_name)) return c;
    if (const xmlNode* d = first_below(c, local_name)) return d;
  }
  return nullptr;
}

// No such element gives nullopt, while an empty element gives an empty string; callers rely on the
// difference.
std::optional<std::string> text_below(const xmlNode* n, const char* local_name) {
  const xmlNode* e = first_below(n, local_name);
  if (!e) return std::nullopt;
  return content(e);
}

// The document's Style and StyleMap elements by their id attributes, in document order.
struct StyleIndex {
  // Ids may repeat, hence multimaps, which keep equal keys in the order of insertion. The nodes
  // belong to the parsed document, so the index must not be used after it is freed.
  std::multimap<std::string, const xmlNode*> styles;
  std::multimap<std::string, const xmlNode*> style_maps;

  // Covers `n`, its following siblings and everything below them. A Style without an id, as inside
  // a Placemark, is filed under the empty string.
  void add(const xmlNode* n) {
    for (const xmlNode* c = n; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (is_element(c, "Style")) styles.emplace(attribute(c, "id"), c);
      if (is_element(c, "StyleMap")) style_maps.emplace(attribute(c, "id"), c);
      add(c->children);
    }
  }
};

// Looks at the direct children of the style only. When called several times on one item, a later
// sub-style of the same kind overwrites the earlier colour, and kinds not mentioned keep theirs.
void extract_style(const xmlNode* style, StyleItem& item) {
  for (const xmlNode* c = style->children; c; c = c->next) {
    std::optional<std::string>* colour = nullptr;
    if (is_element(c, "IconStyle")) colour = &item.point_colour;
    if (is_element(c, "LineStyle")) colour = &item.line_colour;
    if (is_element(c, "PolyStyle")) colour = &item.poly_colour;
    if (!colour) continue;
    *colour = text_below(c, "color");
    if (*colour) item.styled = true;
  }
}

bool styles_with_id(const StyleIndex& index, const std::string& id, StyleItem& item) {
  auto [from, to] = index.styles.equal_range(id);
  // Leaves the item untouched and reports false, which lets populate_style() go on to the style
  // maps.
  if (from == to) return false;
  for (auto it = from; it != to; ++it) extract_style(it->second, item);
  return true;
}

// The id a style reference names: the reference without its first character ("#").
std::string id_of(const std::string& url) { return url.empty() ? url : url.substr(1); }

// A styleUrl takes precedence over an inline Style, even when it resolves to nothing. "#road" is
// looked up as Style "road" first, then as StyleMap "road"; if that map's normal Pair names
// "#road-n", the colours come from Style "road-n".
StyleItem populate_style(const StyleIndex& index, const xmlNode* placemark) {
  StyleItem item;
  if (auto url = text_below(placemark, "styleUrl")) {
    const std::string id = id_of(*url);
    if (styles_with_id(index, id, item)) return item;
    auto [from, to] = index.style_maps.equal_range(id);
    if (from == to) return item;
    for (const xmlNode* pair = from->second->children; pair; pair = pair->next) {
      if (!is_element(pair, "Pair")) continue;
      bool normal = false;
      for (const xmlNode* k = pair->children; k; k = k->next)
        if (is_element(k, "key") && content(k) == "normal") normal = true;
      if (!normal) continue;
      // The inner reference is looked up among the Styles only, so maps that name each other
      // cannot cause a loop.
      if (auto inner = text_below(pair, "styleUrl")) styles_with_id(index, id_of(*inner), item);
      return item;
    }
    return item;
  }
  if (const xmlNode* style = first_below(placemark, "Style")) extract_style(style, item);
  return item;
}

// Reads the first coordinates element found below the geometry. Tuples are separated by white
// space and their fields by commas, longitude first: "-1.5,52.1,30 -1.6,52.2" gives two positions,
// and the third field is not used.
std::vector<geo::Position> coordinates(const xmlNode* geometry) {
  std::vector<geo::Position> pts;
  const auto text = text_below(geometry, "coordinates");
  if (!text) return pts;
  for (auto tuple : text::split_any(text::strip(*text), " \t\n\r\f\v")) {
    if (tuple.empty()) continue;  // a run of white space
    const auto fields = text::split(tuple, ',');
    geo::Position p;
    p.lon = text::leading_double(text::strip(fields[0]));
    if (fields.size() > 1) p.lat = text::leading_double(text::strip(fields[1]));
    pts.push_back(p);
  }
  return pts;
}

// Walks `n`, its siblings and all their descendants, so Placemarks are found at any folder depth.
void collect(const StyleIndex& index, const xmlNode* n, std::vector<OverlayItem>& items) {
  for (const xmlNode* c = n; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const bool geometry =
        is_element(c, "Polygon") || is_element(c, "LineString") || is_element(c, "Point");
    // The geometry must be a direct child of the Placemark; one nested deeper, as in a
    // MultiGeometry, gives no item. Several direct geometries give one item each, with the same
    // name and style.
    if (geometry && c->parent && is_element(c->parent, "Placemark")) {
      OverlayItem item;
      item.type = reinterpret_cast<const char*>(c->name);
      item.name = text_below(c->parent, "name");
      item.styleinfo = populate_style(index, c->parent);
      item.pts = coordinates(c);
      // A geometry without coordinates has nothing to draw.
      if (!item.pts.empty()) items.push_back(std::move(item));
    }
    collect(index, c->children, items);
  }
}

// g_ascii_isxdigit is a macro, so it needs a function around it to be passed to std::all_of.
bool hex_digit(char c) { return g_ascii_isxdigit(c); }

// Removes the folder and all below it; links are removed themselves, never followed.
void remove_tree(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // A failed removal is only logged, so the caller's result stands.
  if (ec) TovoLog::message("KMZ error: %s\n", ec.message().c_str());
}

std::optional<std::string> first_kml(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // Looks at the top level of the folder only. If it cannot be opened, the loop has no entries and
  // the result is nullopt.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // Only a regular file (a link is not followed out of the folder).
    if (name.size() > 4 && name.ends_with(".kml") && e.is_regular_file() && !e.is_symlink())
      names.push_back(e.path().string());
  }
  if (names.empty()) return std::nullopt;
  // Directory order is unspecified, so the smallest path is taken to make the choice repeatable:
  // of "b.kml" and "a.kml" it is "a.kml".
  return *std::min_element(names.begin(), names.end());
}

struct CharsFree {
  void operator()(char* s) const noexcept { g_free(s); }
};

}  // namespace

// KML writes colours as aabbggrr, the map as #rrggbbaa, so the four pairs are reversed: "7f0000ff"
// becomes "#ff00007f".
std::string map_colour(const std::optional<std::string>& kml_colour) {
  if (!kml_colour) return DEFAULT_COLOUR;
  const std::string_view c = text::strip(*kml_colour);
  // The length test also keeps the substr calls below within range.
  if (c.size() != 8 || !std::all_of(c.begin(), c.end(), hex_digit)) return DEFAULT_COLOUR;
  std::string out = "#";
  out.append(c.substr(6, 2)).append(c.substr(4, 2)).append(c.substr(2, 2)).append(c.substr(0, 2));
  return out;
}

std::optional<Document> parse(std::string_view text, const std::string& file) {
  xml_safe::DocPtr doc = xml_safe::read_memory(text.data(), text.size());
  if (!doc) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) {
    TovoLog::message("malformed kml %s\n", file.c_str());
    return std::nullopt;
  }
  Document d;
  d.file = file;
  // text_below() searches below a node and never tests the node itself, so a root that is the name
  // element needs its own case.
  if (is_element(root, "name"))
    d.name = content(root);
  else
    d.name = text_below(root, "name").value_or("");
  StyleIndex index;
  // The index must be complete before collect() runs, because a Placemark may stand ahead of the
  // Style it refers to.
  index.add(root);
  collect(index, root, d.items);
  TovoLog::message("Kml loaded %s (%s)\n", file.c_str(), d.name.c_str());
  return d;
}

std::optional<Document> read_kml(const std::string& file) {
  std::string text;
  if (!text_file::read_regular(file, text)) return std::nullopt;
  return parse(text, file);
}

std::optional<Document> read_kmz(const std::string& file, const std::string& tmp_parent) {
  std::unique_ptr<char, CharsFree> tmpl(
      g_build_filename(tmp_parent.c_str(), "tovo-kmz-XXXXXX", nullptr));
  // g_mkdtemp creates the folder and replaces the X's in the buffer itself, so the folder's name
  // can be copied only after this call.
  if (!g_mkdtemp(tmpl.get())) {
    TovoLog::message("KMZ error: %s\n", g_strerror(errno));
    return std::nullopt;
  }
  const std::string folder = tmpl.get();
  // unzip runs in "/", so a relative name would name another file there.
  std::unique_ptr<char, CharsFree> absolute(g_canonicalize_filename(file.c_str(), nullptr));
  // The arguments go to unzip directly, without a shell, so spaces or quotes in a file name need
  // no escaping. The absolute path starts with "/", so it cannot be taken for an option.
  const char* argv[] = {"unzip", absolute.get(), "-d", folder.c_str(), nullptr};
  GError* error = nullptr;
  int status = 0;
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                               G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL);
  // Blocks until unzip has ended. With standard input from the null device, unzip cannot sit
  // waiting for an answer. A false result means it could not be run; its exit status is judged
  // separately below.
  if (!g_spawn_sync("/", const_cast<char**>(argv), nullptr, flags, nullptr, nullptr, nullptr,
                    nullptr, &status, &error)) {
    TovoLog::message("KMZ error: %s\n", error->message);
    g_error_free(error);
    remove_tree(folder);
    return std::nullopt;
  }
  if (!g_spawn_check_wait_status(status, nullptr)) {
    TovoLog::message("unzip failed to decompress %s\n", file.c_str());
    remove_tree(folder);
    return std::nullopt;
  }
  std::optional<Document> d;
  if (auto kml = first_kml(folder)) {
    // Read and reported under the KMZ's name: the extracted file is gone afterwards.
    std::string text;
    if (text_file::read_regular(*kml, text)) d = parse(text, file);
  } else {
    TovoLog::message("Failed to find kml in %s\n", file.c_str());
  }
  // parse() worked on text already in memory, so the folder can go now. Each return after its
  // creation removes it first.
  remove_tree(folder);
  return d;
}

std::optional<Document> read(const std::string& file) {
  // The suffix comparison is case-sensitive; every other name is read as plain KML.
  if (file.ends_with(".kmz")) return read_kmz(file, g_get_tmp_dir());
  return read_kml(file);
}

}  // namespace kml
