// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/ui_objects.hpp"

#include <algorithm>
#include <cstring>

#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"

namespace ui_objects {

namespace {

struct Scan {
  int depth = 0;
  bool nameless = false;
  std::vector<std::string> ids;
};

void on_start(GMarkupParseContext*, const char* element, const char** names, const char** values,
              gpointer data, GError**) {
  auto* scan = static_cast<Scan*>(data);
  // Depth 0 is <interface>; its children are the top-level objects.
  if (scan->depth++ != 1 || std::strcmp(element, "object") != 0) return;
  for (int i = 0; names[i]; ++i) {
    if (std::strcmp(names[i], "id") == 0) {
      scan->ids.emplace_back(values[i]);
      return;
    }
  }
  scan->nameless = true;
}

void on_end(GMarkupParseContext*, const char*, gpointer data, GError**) {
  --static_cast<Scan*>(data)->depth;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<std::vector<std::string>> quick_top_level_ids(std::string_view t) {
  constexpr auto npos = std::string_view::npos;
  std::vector<std::string> ids;
  std::vector<std::string_view> open;
  size_t i = 0;
  const size_t n = t.size();
  auto skip_past = [&](std::string_view end) {
    const size_t k = t.find(end, i);
    if (k == npos) return false;
    i = k + end.size();
    return true;
  };
  while ((i = t.find('<', i)) != npos) {
    const std::string_view rest = t.substr(i);
    if (rest.starts_with("<!--")) {
      i += 4;
      if (!skip_past("-->")) return std::nullopt;
      continue;
    }
    if (rest.starts_with("<?")) {
      i += 2;
      if (!skip_past("?>")) return std::nullopt;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      if (open.empty()) return std::nullopt;
      i += 9;
      if (!skip_past("]]>")) return std::nullopt;
      continue;
    }
    // A document type and its declarations are left to the full parser.
    if (rest.starts_with("<!")) return std::nullopt;
    const bool end_tag = rest.starts_with("</");
    i += end_tag ? 2 : 1;
    const size_t name_at = i;
    while (i < n && !is_space(t[i]) && t[i] != '>' && t[i] != '/') ++i;
    const std::string_view name = t.substr(name_at, i - name_at);
    if (name.empty()) return std::nullopt;
    if (end_tag) {
      while (i < n && is_space(t[i])) ++i;
      if (i >= n || t[i] != '>' || open.empty() || open.back() != name) return std::nullopt;
      open.pop_back();
      ++i;
      continue;
    }
    std::optional<std::string_view> id;
    bool empty_element = false;
    for (;;) {
      while (i < n && is_space(t[i])) ++i;
      if (i >= n) return std::nullopt;
      if (t[i] == '>') {
        ++i;
        break;
      }
      if (t[i] == '/') {
        if (i + 1 >= n || t[i + 1] != '>') return std::nullopt;
        i += 2;
        empty_element = true;
        break;
      }
      const size_t attr_at = i;
      while (i < n && !is_space(t[i]) && t[i] != '=' && t[i] != '>' && t[i] != '/') ++i;
      const std::string_view attr = t.substr(attr_at, i - attr_at);
      while (i < n && is_space(t[i])) ++i;
      if (attr.empty() || i >= n || t[i] != '=') return std::nullopt;
      ++i;
      while (i < n && is_space(t[i])) ++i;
      if (i >= n || (t[i] != '"' && t[i] != '\'')) return std::nullopt;
      const char quote = t[i++];
      const size_t end = t.find(quote, i);
      if (end == npos) return std::nullopt;
      const std::string_view value = t.substr(i, end - i);
      if (value.find('<') != npos) return std::nullopt;
      i = end + 1;
      if (attr == "id" && !id) id = value;
    }
    if (open.size() == 1 && name == "object") {
      // Nameless: the whole file is wanted, as the full scan says. An id the parser would
      // decode or normalise is left to it.
      if (!id) return std::vector<std::string>{};
      if (id->find_first_of("&\t\n\r") != npos) return std::nullopt;
      ids.emplace_back(*id);
    }
    if (!empty_element) open.push_back(name);
  }
  if (!open.empty()) return std::nullopt;
  return ids;
}

const std::vector<const char*>& deferred(std::string_view name) {
  static const std::vector<const char*> none;
  if (name == "tovo.ui") return kDeferred;
  if (name == "tovosc.ui") return kDeferredShortcuts;
  return none;
}

std::vector<std::string> top_level_ids(const std::string& text) {
  GMarkupParser parser{on_start, on_end, nullptr, nullptr, nullptr};
  Scan scan;
  GMarkupParseContext* context =
      g_markup_parse_context_new(&parser, G_MARKUP_PREFIX_ERROR_POSITION, &scan, nullptr);
  const bool ok = g_markup_parse_context_parse(context, text.data(), text.size(), nullptr) &&
                  g_markup_parse_context_end_parse(context, nullptr);
  g_markup_parse_context_free(context);
  if (!ok || scan.nameless) return {};
  return scan.ids;
}

void add_all_but(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& path,
                 const std::vector<const char*>& left_out) {
  std::string text;
  try {
    text = Glib::file_get_contents(path);
  } catch (const Glib::FileError&) {
    // The builder reports the file in its own words.
  }
  // The quick scan only chooses the objects to ask for: the builder, reading the file,
  // still refuses one that does not parse.
  auto quick = quick_top_level_ids(text);
  std::vector<Glib::ustring> wanted;
  bool any_left_out = false;
  for (auto& id : quick ? *quick : top_level_ids(text)) {
    const bool out =
        std::any_of(left_out.begin(), left_out.end(), [&](const char* o) { return id == o; });
    any_left_out |= out;
    if (!out) wanted.emplace_back(std::move(id));
  }
  // Nothing to leave out (or a file the scan cannot read): the whole file, so the builder
  // loads, or refuses, it exactly as before.
  if (!any_left_out) {
    builder->add_from_file(path);
    return;
  }
  // The builder takes an empty list of names as the whole file. Nothing is wanted: the
  // file is still checked, by the markup parser, and refused as the builder would.
  if (wanted.empty()) {
    if (quick && top_level_ids(text).empty()) builder->add_from_file(path);
    return;
  }
  builder->add_from_file(path, wanted);
}

bool ensure(const Glib::RefPtr<Gtk::Builder>& builder, const char* name,
            const std::vector<const char*>& ids) {
  if (ids.empty() || builder->get_object(ids.front())) return true;
  auto path = TovoUtils::find_conf_file(name);
  if (!path) {
    TovoLog::message("No UI definition file %s\n", name);
    return false;
  }
  std::vector<Glib::ustring> wanted(ids.begin(), ids.end());
  try {
    builder->add_from_file(*path, wanted);
  } catch (const Glib::Error& e) {
    TovoLog::message("Builder: %s\n", e.what().c_str());
    return false;
  }
  return static_cast<bool>(builder->get_object(ids.front()));
}

}  // namespace ui_objects
