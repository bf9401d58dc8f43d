// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/lay_reader.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <libxml/parser.h>

#include <cstdio>

#include "base/gobj.hpp"
#include "base/tovo_log.hpp"

namespace {

// Recognises saved dock layouts by their XML, counts their items and tidies the folder that holds
// them. inspect parses one file and lets walk recurse through the containers, all adding to one
// count. layout_names and clean both list the folder first and then inspect file by file. Element
// names are lowered before comparing, so the name passed in must be lower case.
bool named(const xmlNode* n, const char* name) {
  gobj::Str lower{g_ascii_strdown(reinterpret_cast<const char*>(n->name), -1)};
  return g_strcmp0(lower.get(), name) == 0;
}

bool is_tovo_layout(xmlNode* n) {
  // xmlGetProp returns a copy that must be freed, or null without the attribute, which counts as
  // no match. Unlike element names, the value is compared with its case.
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>("name"));
  const bool yes = v && xmlStrcmp(v, reinterpret_cast<const xmlChar*>("tovo")) == 0;
  xmlFree(v);
  return yes;
}

// Items reached through docks, paned and tabbed (notebook) containers. GDL writes tabbed
// items inside a "notebook", so a tabbed arrangement counts all its items.
void walk(xmlNode* parent, int& count) {
  for (xmlNode* n = parent->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (named(n, "layout")) {
      if (!is_tovo_layout(n)) continue;
      // Starts afresh for each matching layout, so items counted before it are dropped and, of two
      // such layouts, the later one's count remains.
      count = 0;
      walk(n, count);
    } else if (named(n, "dock") || named(n, "paned") || named(n, "notebook")) {
      walk(n, count);
    } else if (named(n, "item")) {
      ++count;
    }
  }
}

}  // namespace

LayReader::Inspection LayReader::inspect(const std::string& path) {
  Inspection r;
  xmlDocPtr doc =
      xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return r;
  xmlNode* root = xmlDocGetRootElement(doc);
  r.count = 0;
  // The file has parsed; without a dock-layout root it stays Other, so unrelated XML is neither
  // listed as a layout nor removed by clean.
  r.kind = Kind::Other;
  if (root && named(root, "dock-layout")) {
    r.kind = Kind::Layout;
    walk(root, r.count);
  }
  // The nodes belong to the document, so it is freed only after the walk.
  xmlFreeDoc(doc);
  return r;
}

int LayReader::read_xml_file(const std::string& path) {
  const auto r = inspect(path);
  if (r.kind == Kind::Unreadable) {
    std::fprintf(stderr, "File %s not found or permissions missing\n", path.c_str());
  }
  return r.count;
}

namespace lay_files {

bool valid_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string file_of(const std::string& folder, const std::string& name) {
  gobj::Str path{g_build_filename(folder.c_str(), (name + ".xml").c_str(), nullptr)};
  return path.get();
}

namespace {

// The ".xml" entries of the folder that are no folders, as names without the suffix.
std::vector<std::string> xml_names(const std::string& folder) {
  std::vector<std::string> out;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  // A folder that cannot be opened gives an empty list, so clean then removes nothing.
  if (!dir) return out;
  while (const char* entry = g_dir_read_name(dir)) {
    if (!g_str_has_suffix(entry, ".xml")) continue;
    gobj::Str path{g_build_filename(folder.c_str(), entry, nullptr)};
    if (g_file_test(path.get(), G_FILE_TEST_IS_DIR)) continue;
    const std::string name(entry);
    // Cuts the four characters of ".xml", which file_of adds again.
    out.push_back(name.substr(0, name.size() - 4));
  }
  g_dir_close(dir);
  return out;
}

}  // namespace

std::vector<std::string> layout_names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& name : xml_names(folder)) {
    if (LayReader::inspect(file_of(folder, name)).kind == LayReader::Kind::Layout)
      out.push_back(name);
  }
  return out;
}

void clean(const std::string& folder, int count) {
  // The names are collected before the loop starts, so no file is unlinked while the folder is
  // still being read.
  for (const auto& name : xml_names(folder)) {
    const std::string path = file_of(folder, name);
    const auto r = LayReader::inspect(path);
    if (r.kind == LayReader::Kind::Unreadable) {
      std::fprintf(stderr, "File %s not found or permissions missing\n", path.c_str());
      TovoLog::message("Layout %s cannot be read, kept\n", path.c_str());
    } else if (r.kind == LayReader::Kind::Layout && r.count != count) {
      TovoLog::message("Removing %s %d\n", path.c_str(), r.count);
      g_unlink(path.c_str());
    }
  }
}

}  // namespace lay_files
