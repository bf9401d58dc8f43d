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

}  // namespace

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
  std::vector<Glib::ustring> wanted;
  bool any_left_out = false;
  for (auto& id : top_level_ids(text)) {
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
  // The builder takes an empty list of names as the whole file; here the scan has read
  // it well formed, and nothing is wanted.
  if (wanted.empty()) return;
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
