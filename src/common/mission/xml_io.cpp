// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission/xml_io.hpp"

#include "base/text_file.hpp"
#include "mission/mission_files.hpp"
#include "mission/xml_safe.hpp"

#include <glib.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace xml_io {

namespace {

// Other parts of the program keep their own documents open, so the library's global
// state is set up once and left standing.
using xml_safe::DocPtr;
using xml_safe::init_library;

const char* cstr(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* xstr(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool name_is(const xmlNode* n, const char* lower) {
  return xmlStrcasecmp(n->name, xstr(lower)) == 0;
}

// ---- numbers as the files hold them ----

// The C locale's white space, without a call per character.
const char* skip_space(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  return p;
}

// Decimal with an optional sign; text after the digits is ignored, no digits give 0,
// values beyond the int32 range are held at its ends.
int32_t parse_int(const char* p) {
  p = skip_space(p);
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v <= INT64_C(1) << 40) v = v * 10 + (*p - '0');
    p++;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A decimal number with a point, or with the decimal mark of the user's locale; text
// without a number gives 0, and so do "inf" and "nan", which no position can be.
double parse_double(const char* p) {
  p = skip_space(p);
  {
    // The form the writer uses ("-51.5012345"): at most 15 digits and nothing after
    // them. Both the digits as an integer and the power of ten are exact doubles, so one
    // division gives the correctly rounded value that from_chars would.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* q = p;
    const bool neg = *q == '-';
    if (neg || *q == '+') q++;
    int64_t mant = 0;
    int digits = 0, frac = -1;
    for (;; q++) {
      if (*q >= '0' && *q <= '9') {
        mant = mant * 10 + (*q - '0');
        if (++digits > 15) break;
        if (frac >= 0) frac++;
      } else if (*q == '.' && frac < 0) {
        frac = 0;
      } else {
        break;
      }
    }
    if (*q == '\0' && digits > 0 && digits <= 15) {
      double v = static_cast<double>(mant) / kPow10[frac < 0 ? 0 : frac];
      return neg ? -v : v;
    }
  }
  const char* start = p;
  if (*p == '+') p++;
  double v = 0.0;
  const char* end = p + std::strlen(p);
  auto [ptr, ec] = std::from_chars(p, end, v, std::chars_format::general);
  if (ec != std::errc()) return 0.0;
  if (ptr != end && *ptr != '.') {
    const char* mark = std::localeconv()->decimal_point;
    if (mark && std::strcmp(mark, ".") != 0 && std::strncmp(ptr, mark, std::strlen(mark)) == 0)
      v = std::strtod(start, nullptr);
  }
  return std::isfinite(v) ? v : 0.0;
}

// The text of an attribute. Almost always one text node, read in place; entity
// references are never expanded.
const char* attr_text(const xmlAttr* a, std::string& scratch) {
  const xmlNode* c = a->children;
  if (!c) return "";
  if (c->type == XML_TEXT_NODE && !c->next) return c->content ? cstr(c->content) : "";
  scratch.clear();
  for (; c; c = c->next)
    if (c->type == XML_TEXT_NODE && c->content) scratch += cstr(c->content);
  return scratch.c_str();
}

bool attr_is(const xmlAttr* a, const char* name) { return std::strcmp(cstr(a->name), name) == 0; }

// ---- reading ----

class Reader {
 public:
  std::vector<Mission> read(const xmlNode* root) {
    for (const xmlNode* n = root->children; n; n = n->next) {
      if (n->type == XML_ELEMENT_NODE) parse_node(n);
    }
    // Other planners write elements of their own after the last item (fixed-wing
    // approaches, one per element); one of those starts a mission that holds nothing of
    // a mission, and is not one.
    if (cur_ && has_content_) finish();
    return std::move(out_);
  }

 private:
  void parse_node(const xmlNode* n) {
    if (!cur_) {
      cur_.emplace();
      items_.clear();
      next_no_ = 1;
      has_content_ = false;
    }
    if (name_is(n, "missionitem")) {
      has_content_ = true;
      parse_item(n);
    } else if (name_is(n, "version")) {
      has_content_ = true;
      for (const xmlAttr* a = n->properties; a; a = a->next)
        if (attr_is(a, "value")) cur_->version = attr_text(a, scratch_);
    } else if (name_is(n, "tovo") || name_is(n, "meta")) {
      has_content_ = true;
      for (const xmlAttr* a = n->properties; a; a = a->next) {
        const char* v = attr_text(a, scratch_);
        if (attr_is(a, "zoom"))
          cur_->zoom = static_cast<uint32_t>(parse_int(v));
        else if (attr_is(a, "cx"))
          cur_->cx = parse_double(v);
        else if (attr_is(a, "cy"))
          cur_->cy = parse_double(v);
        else if (attr_is(a, "home-x"))
          cur_->homex = parse_double(v);
        else if (attr_is(a, "home-y"))
          cur_->homey = parse_double(v);
      }
      parse_sub_node(n);
    }
  }

  void parse_sub_node(const xmlNode* parent) {
    for (const xmlNode* n = parent->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      if (name_is(n, "details")) {
        parse_sub_node(n);
        continue;
      }
      const char* value = nullptr;
      for (const xmlAttr* a = n->properties; a; a = a->next)
        if (attr_is(a, "value")) value = attr_text(a, scratch_);
      if (!value) value = "";
      if (name_is(n, "distance"))
        cur_->distance = parse_double(value);
      else if (name_is(n, "nav-speed"))
        cur_->nav_speed = parse_double(value);
      else if (name_is(n, "fly-time"))
        cur_->fly_time = parse_int(value);
      else if (name_is(n, "loiter-time"))
        cur_->loiter_time = parse_int(value);
    }
  }

  void parse_item(const xmlNode* n) {
    MissionItem it;
    for (const xmlAttr* a = n->properties; a; a = a->next) {
      const char* v = attr_text(a, scratch_);
      const char* name = cstr(a->name);
      switch (name[0]) {
        case 'n':
          if (attr_is(a, "no")) it.no = next_no_++;
          break;
        case 'a':
          if (attr_is(a, "action")) {
            it.action = msp::lookup_name(v);
          } else if (attr_is(a, "alt")) {
            it.alt = parse_int(v);
            if (it.alt > cur_->max_alt) cur_->max_alt = it.alt;
          }
          break;
        case 'l':
          if (attr_is(a, "lat"))
            it.lat = parse_double(v);
          else if (attr_is(a, "lon"))
            it.lon = parse_double(v);
          break;
        case 'p':
          if (attr_is(a, "parameter1"))
            it.param1 = parse_int(v);
          else if (attr_is(a, "parameter2"))
            it.param2 = parse_int(v);
          else if (attr_is(a, "parameter3"))
            it.param3 = parse_int(v);
          break;
        case 'f':
          if (attr_is(a, "flag")) it.flag = static_cast<uint8_t>(parse_int(v) & 0xff);
          break;
        default: break;
      }
    }
    cur_->check_wp_sanity(it);
    items_.push_back(it);
    if (it.flag == MissionItem::FLAG_LAST) finish();
  }

  void finish() {
    cur_->npoints = static_cast<uint32_t>(items_.size());
    if (!items_.empty()) cur_->update_meta(std::move(items_));
    items_ = {};
    out_.push_back(std::move(*cur_));
    cur_.reset();
  }

  std::vector<Mission> out_;
  std::optional<Mission> cur_;
  std::vector<MissionItem> items_;
  int32_t next_no_ = 1;
  // The mission in progress saw a version, metadata or an item.
  bool has_content_ = false;
  std::string scratch_;
};

std::optional<std::vector<Mission>> refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

std::optional<std::vector<Mission>> parse(const char* data, size_t len, std::string* error) {
  // The parser's own messages are kept quiet, the reason goes to the caller.
  std::string why;
  DocPtr doc = xml_safe::read_memory(data, len, &why);
  if (!doc) return refuse(error, why);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !name_is(root, "mission")) return refuse(error, "not a mission document");
  return Reader().read(root);
}

// ---- writing ----

std::string fixed7(double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 7);
  if (r.ec != std::errc()) return "0.0000000";
  return std::string(buf, r.ptr);
}

std::string general17(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string integer(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void set_prop(xmlNode* n, const char* name, const std::string& value) {
  xmlNewProp(n, xstr(name), xstr(value.c_str()));
}

// Every element below the root holds an empty text node, so it is written with a start
// and an end tag, as other readers of the format expect.
xmlNode* new_element(xmlNode* parent, const char* name) {
  xmlNode* n = xmlNewChild(parent, nullptr, xstr(name), nullptr);
  xmlAddChild(n, xmlNewText(xstr("")));
  return n;
}

void add_detail(xmlNode* details, const char* name, const char* units, const std::string& v) {
  xmlNode* n = new_element(details, name);
  set_prop(n, "units", units);
  set_prop(n, "value", v);
}

}  // namespace

std::optional<std::vector<Mission>> read_xml_file(const std::string& path, std::string* error) {
  std::string text, reason;
  if (!text_file::read_regular(path, text, &reason)) return refuse(error, path + ": " + reason);
  auto missions = parse(text.data(), text.size(), &reason);
  if (!missions) return refuse(error, path + ": " + reason);
  return missions;
}

std::optional<std::vector<Mission>> read_xml_string(std::string_view text, std::string* error) {
  if (text.size() > MAX_TEXT_BYTES) {
    char reason[96];
    std::snprintf(reason, sizeof reason, "Mission text of %zu bytes refused (limit %zu)",
                  text.size(), MAX_TEXT_BYTES);
    return refuse(error, reason);
  }
  return parse(text.data(), text.size(), error);
}

std::string to_xml_string(std::span<const Mission> missions, bool formatted,
                          const WriteOptions& options) {
  init_library();
  const bool uc = options.uc;

  DocPtr doc(xmlNewDoc(xstr("1.0")));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, xstr(uc ? "MISSION" : "mission"), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  xmlAddChild(root, xmlNewDocComment(doc.get(), xstr("tovo mission file, format version 0.01")));

  if (!missions.empty() && missions[0].version) {
    xmlNode* v = new_element(root, uc ? "VERSION" : "version");
    set_prop(v, "value", *missions[0].version);
  }

  const std::string gen =
      (options.generator.empty() ? std::string("tovo") : options.generator) + " (tovokit)";
  const std::string date = mission_files::save_date();
  int64_t base = 0;
  for (const Mission& m : missions) {
    double distance = m.distance;
    if (distance <= 0.0 && m.npoints > 1) {
      double d;
      int lt;
      if (m.calculate_distance(d, lt)) distance = d;
    }
    xmlNode* md = new_element(root, options.meta ? "meta" : "tovo");
    set_prop(md, "save-date", date);
    set_prop(md, "zoom", integer(m.zoom));
    set_prop(md, "cx", fixed7(m.cx));
    set_prop(md, "cy", fixed7(m.cy));
    if (m.homex != 0.0 && m.homey != 0.0) {
      set_prop(md, "home-x", fixed7(m.homex));
      set_prop(md, "home-y", fixed7(m.homey));
    }
    set_prop(md, "generator", gen);
    if (distance > 0.0) {
      xmlNode* det = new_element(md, "details");
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.0f", distance);  // no decimal mark to localise
      add_detail(det, "distance", "m", buf);
      if (m.fly_time > 0) {
        add_detail(det, "nav-speed", "m/s", general17(m.nav_speed));
        add_detail(det, "fly-time", "s", integer(m.fly_time));
        add_detail(det, "loiter-time", "s", integer(m.loiter_time));
      }
    }

    // Numbers and the end mark come from the item's position, so whatever the stored
    // numbers or point count say, the file reads back as the same missions.
    const auto items = m.ways();
    for (size_t k = 0; k < items.size(); k++) {
      const MissionItem& it = items[k];
      xmlNode* n = new_element(root, uc ? "MISSIONITEM" : "missionitem");
      set_prop(n, "no", integer(base + static_cast<int64_t>(k) + 1));
      set_prop(n, "action", msp::get_wpname(it.action));
      set_prop(n, "lat", fixed7(it.lat));
      set_prop(n, "lon", fixed7(it.lon));
      set_prop(n, "alt", integer(it.alt));
      set_prop(n, "parameter1", integer(it.param1));
      set_prop(n, "parameter2", integer(it.param2));
      set_prop(n, "parameter3", integer(it.param3));
      const unsigned flag = k + 1 == items.size()               ? MissionItem::FLAG_LAST
                            : it.flag == MissionItem::FLAG_HOME ? MissionItem::FLAG_HOME
                                                                : 0u;
      set_prop(n, "flag", integer(flag));
    }
    if (options.ugly) base += static_cast<int64_t>(items.size());
  }

  xmlChar* buf = nullptr;
  int len = 0;
  xmlDocDumpFormatMemoryEnc(doc.get(), &buf, &len, "utf-8", formatted ? 1 : 0);
  std::string text = buf ? std::string(cstr(buf), static_cast<size_t>(len)) : std::string();
  xmlFree(buf);
  return text;
}

bool to_xml_file(const std::string& path, std::span<const Mission> missions,
                 const WriteOptions& options, std::string* error) {
  return mission_files::write_atomically(path, to_xml_string(missions, true, options), error);
}

}  // namespace xml_io
