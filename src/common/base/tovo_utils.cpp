// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/tovo_utils.hpp"

#include "base/check.hpp"

#include <glib.h>

#include <mutex>
#include <vector>

namespace {

std::mutex name_lock;
std::optional<std::string> app_dir_name;

std::string join(std::initializer_list<std::string_view> parts) {
  std::vector<std::string> owned(parts.begin(), parts.end());
  std::vector<const char*> ptrs;
  for (auto& p : owned) ptrs.push_back(p.c_str());
  ptrs.push_back(nullptr);
  gchar* joined = g_build_filenamev(const_cast<gchar**>(ptrs.data()));
  std::string out = joined;
  g_free(joined);
  return out;
}

bool exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

}  // namespace

void TovoUtils::set_app_name(std::string name) {
  std::lock_guard guard(name_lock);
  app_dir_name = std::move(name);
}

std::string TovoUtils::app_name() {
  {
    std::lock_guard guard(name_lock);
    if (app_dir_name) return *app_dir_name;
  }
  if (const char* n = g_get_application_name()) return n;
  if (const char* p = g_get_prgname()) return p;
  return {};
}

std::optional<std::string> TovoUtils::find_conf_file(std::string_view fn, std::string_view subdir) {
  TOVO_RETURN_VAL_IF_FAIL(!fn.empty(), std::nullopt);
  if (auto found = locate_conf_file(fn, subdir)) return std::move(found->path);
  return std::nullopt;
}

std::optional<TovoUtils::ConfFile> TovoUtils::locate_conf_file(std::string_view fn,
                                                               std::string_view subdir) {
  TOVO_RETURN_VAL_IF_FAIL(!fn.empty(), std::nullopt);
  const std::string rel = subdir.empty() ? std::string(fn) : join({subdir, fn});
  const std::string app = app_name();

  std::vector<ConfFile> candidates;
  candidates.push_back({join({g_get_user_config_dir(), app, rel})});
  candidates.push_back({join({g_get_user_data_dir(), app, rel})});
  for (const gchar* const* d = g_get_system_data_dirs(); d && *d; ++d) {
    candidates.push_back({join({*d, app, rel})});
  }
  candidates.push_back({join({".", rel}), true});
  candidates.push_back({join({".", fn}), true});

  for (auto& c : candidates) {
    if (exists(c.path)) return std::move(c);
  }
  return std::nullopt;
}

std::optional<std::string> TovoUtils::have_conf_file(std::string_view path) {
  std::string p(path);
  if (!p.empty() && exists(p)) return p;
  return std::nullopt;
}
