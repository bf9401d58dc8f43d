// SPDX-License-Identifier: GPL-3.0-or-later
// Places: the user's stored places, read from the places file into the list this object
// holds (the program keeps one), handed out as copies and written back.
//
// The places file is "<user config dir>/tovo/places", one place a line. A reader takes
// fields separated by any of tab, "|", ";" and ":" (name, latitude, longitude and an
// optional zoom); lines that only split at "," are read too, and then the whole file is
// written again in the tab-separated form. Blank lines and lines whose first character
// is "#" or ";" are comments. Numbers are read with a point or the locale's decimal mark
// and always written with a point, so a file reads back the same in every locale.
// Files are replaced as a whole, never truncated in place.
//
// Everything here runs on the main loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Places {
 public:
  // One stored place, a named map position with an optional zoom level. A plain value:
  // copying a list of them copies the names.
  struct PosItem {
    std::string name;
    double lat = 0.0;  // degrees
    double lon = 0.0;  // degrees
    int zoom = -1;     // -1 when the places file gives none

    bool operator==(const PosItem&) const = default;
  };

  // Empties the list and reads the places file when it exists and is readable; returns
  // a copy of the list.
  std::vector<PosItem> get_places();
  // A copy of the loaded list.
  std::vector<PosItem> points() const { return places_; }
  // Makes the list a copy of `list` (names cleaned, see clean_name) and writes the file.
  // False, with the reason in `error`, when the file could not be written; the list is
  // replaced all the same.
  bool replace(const std::vector<PosItem>& list, std::string* error = nullptr);
  // What the editor's rows become on "OK": names stripped of blanks at both ends, rows
  // whose name is then empty dropped, the order kept.
  static std::vector<PosItem> from_editor_rows(const std::vector<PosItem>& rows);
  // Writes the list to the places file (making its folder when needed). On failure the
  // old file stays as it was, the failure is logged and false returned.
  bool save_file(std::string* error = nullptr) const;
  // Reads one file, appending its places to the list; rewrites the places file when the
  // file held lines in the comma form and gave at least one place. False when the file
  // could not be read (whole or in part); the places read before the failure are kept.
  bool parse_delim(const std::string& path, std::string* error = nullptr);
  // "<user config dir>/tovo/<name>" when it is readable.
  static std::optional<std::string> find_conf_file(std::string_view name);

  // The path of the places file last read (empty before any).
  const std::string& cfile() const { return cfile_; }
  // Where the places file is written: "<user config dir>/tovo/places".
  static std::string file_path();

  // The reading rules on a file's text. `rewrite` tells whether some line was not in the
  // tab-separated form.
  struct Parsed {
    std::vector<PosItem> places;
    bool rewrite = false;
  };
  static Parsed parse_text(std::string_view text);
  // The file's text: a header line, then "name\tlat\tlon\tzoom" per place.
  static std::string format_text(const std::vector<PosItem>& list);
  // A name that reads back as itself: the field separators tab, "|", ";" and ":" become
  // ",", line breaks become blanks, and a leading "#" gets a blank in front (else the
  // line would be a comment).
  static std::string clean_name(std::string_view name);

 private:
  std::vector<PosItem> places_;
  std::string cfile_;
};
