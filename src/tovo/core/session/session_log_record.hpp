// SPDX-License-Identifier: GPL-3.0-or-later
// SessionLogRecord: one line of a session log, parsed.
//
// The replay and the mission hand-over read records through this class. A member that
// is missing, or of a kind that does not fit, reads as 0 (numbers) or as absent (texts),
// so a log from another version of the writer replays as far as it can.
#pragma once

#include <json-glib/json-glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SessionLogRecord {
 public:
  // Parses one line (without its newline). Text that is not a JSON object gives
  // std::nullopt and the parser's message in `error`.
  static std::optional<SessionLogRecord> parse(std::string_view line, std::string& error);

  SessionLogRecord(const SessionLogRecord& o);
  SessionLogRecord(SessionLogRecord&& o) noexcept : root_(o.root_) { o.root_ = nullptr; }
  SessionLogRecord& operator=(SessionLogRecord o) noexcept;
  ~SessionLogRecord();

  // "type", empty when missing.
  std::string type() const;
  double utime() const { return get_double("utime"); }

  bool has(const char* key) const;
  // An integer member; a number written as a double is truncated (and clamped to the
  // 64-bit range), true reads as 1.
  int64_t get_int(const char* key) const;
  double get_double(const char* key) const;
  std::optional<std::string> get_string(const char* key) const;
  std::optional<bool> get_bool(const char* key) const;

 private:
  explicit SessionLogRecord(JsonNode* root) : root_(root) {}
  JsonNode* member(const char* key) const;

  JsonNode* root_ = nullptr;  // an object node, owned
};
