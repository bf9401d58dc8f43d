// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/pending_files.hpp"

#include "base/tovo_log.hpp"

#include <gio/gio.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace cli {

namespace {

// Sorts file arguments into pending fields by their guessed content type, and later passes the
// pending files to a handler that opens them. guess_content_type reads at most this many bytes of
// a file and records its path; open_pending_files does the opening in a second step. PendingFiles
// carries the state between the two: a later mission or replay of the same type replaces the
// earlier one, while overlays add up. A field is emptied before its file is handed over, so a
// second call does not open that file again. A path that validate_cli_file cannot resolve is
// logged and does not reach the handler.
constexpr size_t kSampleSize = 1024;

void not_found(const std::string& path) {
  TovoLog::message("CLI provided file \"%s\" not found\n", path.c_str());
}

}  // namespace

void guess_content_type(std::string_view arg, PendingFiles& pending, bool have_unzip) {
  std::string path;
  if (arg.starts_with("file://")) {
    gchar* fn = g_filename_from_uri(std::string(arg).c_str(), nullptr, nullptr);
    // A URI that GLib cannot turn into a local file name is dropped without a message.
    if (!fn) return;
    path = fn;
    g_free(fn);
  } else {
    path = arg;
  }

  std::array<unsigned char, kSampleSize> sample{};
  size_t got = 0;
  // A file that cannot be opened is no error at this point: `got` stays 0, the guess then rests on
  // the name alone, and open_pending_files reports a missing file.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    got = std::fread(sample.data(), 1, sample.size(), f);
    std::fclose(f);
  }
  gchar* type = g_content_type_guess(path.c_str(), got > 0 ? sample.data() : nullptr,
                                     got > 0 ? sample.size() : 0, nullptr);
  const std::string ct = type ? type : "";
  g_free(type);

  if (ct == "application/vnd.mw.mission" || ct == "application/vnd.tovo.json.mission") {
    pending.mission = path;
  } else if (ct == "application/vnd.blackbox.log") {
    pending.replay_bbox = path;
  } else if (ct == "application/vnd.otx.telemetry.log") {
    pending.replay_otx = path;
  } else if (ct == "application/vnd.tovo.log") {
    pending.replay_tovo = path;
  } else if (ct == "application/vnd.google-earth.kmz") {
    // Without unzip a KMZ is dropped silently; content types not listed here are ignored too.
    if (have_unzip) pending.add_kml(path);
  } else if (ct == "application/vnd.google-earth.kml+xml") {
    pending.add_kml(path);
  }
}

std::optional<std::string> validate_cli_file(const std::string& path) {
  // realpath allocates its result with malloc when given no buffer, hence free as the deleter.
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

void open_pending_files(PendingFiles& pending, PendingFileHandler& handler) {
  if (!pending.mission.empty()) {
    std::string name = std::exchange(pending.mission, {});
    if (auto real = validate_cli_file(name)) {
      handler.open_mission_file(*real);
    } else {
      not_found(name);
    }
  }

  if (!pending.kml.empty()) {
    auto list = std::exchange(pending.kml, {});
    for (const auto& k : list) {
      if (validate_cli_file(k)) {
        // The overlay is loaded by the path as given, whereas missions and replays get the
        // resolved one.
        handler.load_overlay(k);
      } else {
        not_found(k);
      }
    }
    // Runs once after the whole list, whether or not an overlay loaded.
    handler.flash_overlay_indicator();
  }

  // The first filled field wins, in the order session log, blackbox, transmitter log. The names
  // not chosen stay in their fields.
  std::string* chosen = nullptr;
  void (PendingFileHandler::*start)(const std::string&) = nullptr;
  if (!pending.replay_tovo.empty()) {
    chosen = &pending.replay_tovo;
    start = &PendingFileHandler::replay_session_log;
  } else if (!pending.replay_bbox.empty()) {
    chosen = &pending.replay_bbox;
    start = &PendingFileHandler::replay_blackbox;
  } else if (!pending.replay_otx.empty()) {
    chosen = &pending.replay_otx;
    start = &PendingFileHandler::replay_transmitter_log;
  }
  if (chosen) {
    std::string name = std::exchange(*chosen, {});
    if (auto real = validate_cli_file(name)) {
      (handler.*start)(*real);
    } else {
      not_found(name);
    }
  }
}

std::string title_for_file(std::string_view path) {
  gchar* base = g_path_get_basename(std::string(path).c_str());
  // For "/a/b.mission" the title is "tovo = b.mission".
  std::string title = std::string("tovo = ") + base;
  g_free(base);
  return title;
}

}  // namespace cli
