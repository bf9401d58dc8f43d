// SPDX-License-Identifier: GPL-3.0-or-later
// The dock layout files: LayReader counts the dock items of the layout "tovo" in a file,
// which is the one check a layout file has to pass; lay_files:: holds the folder's rules
// (which files are layouts, which are removed, how names become files).
#pragma once

#include <string>
#include <vector>

class LayReader {
 public:
  // What a file holds.
  enum class Kind {
    Unreadable,  // not parsable as XML (or not there)
    Other,       // XML, but not a dock layout document
    Layout,      // a "dock-layout" document
  };
  struct Inspection {
    Kind kind = Kind::Unreadable;
    int count = -1;  // items of the last layout named "tovo"; 0 for none, -1 unreadable
  };

  // The item count of the layout file, or -1 when it cannot be parsed ("File %s not found
  // or permissions missing" on standard error).
  static int read_xml_file(const std::string& path);
  static Inspection inspect(const std::string& path);
};

namespace lay_files {

// The start name: its file is the hidden ".layout.xml".
inline const std::string START_NAME = ".layout";

// A name that stays inside the folder: not empty, no "/", not "." or ".." (leading dots
// are fine: the start name has one).
bool valid_name(const std::string& name);
// "<folder>/<name>.xml".
std::string file_of(const std::string& folder, const std::string& name);

// The layout names of the folder: entries that are no folders, end in ".xml" and hold a
// dock layout document, in listing order; an unlistable folder gives none.
std::vector<std::string> layout_names(const std::string& folder);

// Cleans the folder for `count` items: a dock layout document with another count is
// deleted ("Removing %s %d" logged). Other XML files are left alone, and so is a file
// that cannot be read (logged): it may be a user's file, or readable again later.
void clean(const std::string& folder, int count);

}  // namespace lay_files
