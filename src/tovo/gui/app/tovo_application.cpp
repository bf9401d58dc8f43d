// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/tovo_application.hpp"

#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"
#include "base/tovo_utils.hpp"
#include "core/app/exit_handler.hpp"
#include "core/missions/mission_file_handler.hpp"
#include "core/overlays/overlay_list.hpp"
#include "core/replay/replay_file_handler.hpp"
#include "gui/window/window_activation.hpp"
#include "gui/window/window_assembly.hpp"

#include <clutter-gtk/clutter-gtk.h>
#include <gst/gst.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <cstdio>

std::string tovo_user_args;

namespace {

constexpr const char* kAppId = "org.kelbrin.tovo";

// Converts the toolkit's parsed options into the program's own dictionary.
cli::OptionDict to_dict(GVariantDict* vd) {
  cli::OptionDict dict;
  if (!vd) return dict;
  for (const auto& e : cli::option_table) {
    const std::string key(e.long_name);
    switch (e.arg) {
      case cli::OptArg::None: {
        gboolean b = FALSE;
        if (g_variant_dict_lookup(vd, key.c_str(), "b", &b)) dict[key] = static_cast<bool>(b);
        break;
      }
      case cli::OptArg::String: {
        gchar* s = nullptr;
        if (g_variant_dict_lookup(vd, key.c_str(), "s", &s)) {
          dict[key] = std::string(s ? s : "");
          g_free(s);
        }
        break;
      }
      case cli::OptArg::Int: {
        gint32 i = 0;
        if (g_variant_dict_lookup(vd, key.c_str(), "i", &i)) dict[key] = static_cast<int32_t>(i);
        break;
      }
      case cli::OptArg::StringList: {
        gchar** strv = nullptr;
        if (g_variant_dict_lookup(vd, key.c_str(), "^as", &strv)) {
          std::vector<std::string> list;
          for (gchar** p = strv; p && *p; ++p) list.emplace_back(*p);
          dict[key] = std::move(list);
          g_strfreev(strv);
        }
        break;
      }
    }
  }
  return dict;
}

// The end of the chain of file handlers: what no handler before it takes is only reported
// as not to be opened.
class UnsupportedFileHandler : public cli::PendingFileHandler {
 public:
  void open_mission_file(const std::string& path) override { refuse("mission", path); }
  bool load_overlay(const std::string& path) override {
    refuse("KML overlay", path);
    return false;
  }
  void flash_overlay_indicator() override {}
  void replay_session_log(const std::string& path) override { refuse("session log", path); }
  void replay_blackbox(const std::string& path) override { refuse("blackbox log", path); }
  void replay_transmitter_log(const std::string& path) override { refuse("transmitter log", path); }

 private:
  static void refuse(const char* kind, const std::string& path) {
    TovoLog::message("%s %s: this build cannot open it\n", kind, path.c_str());
  }
};

// Starts GTK with Clutter, which take out their own arguments, then GStreamer. A failure
// is told in one line, on standard error and in the log, as the process ends with status 1.
bool start_toolkit(int* argc, char*** argv) {
  if (gtk_clutter_init(argc, argv) != CLUTTER_INIT_SUCCESS) {
    if (!gdk_display_get_default()) {
      // The display named as GTK names it: the --display argument, else DISPLAY.
      const char* name = gdk_get_display_arg_name();
      if (!name) name = g_getenv("DISPLAY");
      TovoLog::message_and_stderr("cannot open display: %s\n", name ? name : "");
    } else {
      TovoLog::message_and_stderr("cannot initialise Clutter on display %s\n",
                                  gdk_display_get_name(gdk_display_get_default()));
    }
    return false;
  }
  gst_init(argc, argv);
  return true;
}

// The option table as the application's main options.
void add_main_options(GApplication* app) {
  for (const auto& e : cli::option_table) {
    GOptionArg arg = G_OPTION_ARG_NONE;
    switch (e.arg) {
      case cli::OptArg::None: arg = G_OPTION_ARG_NONE; break;
      case cli::OptArg::String: arg = G_OPTION_ARG_STRING; break;
      case cli::OptArg::Int: arg = G_OPTION_ARG_INT; break;
      case cli::OptArg::StringList: arg = G_OPTION_ARG_STRING_ARRAY; break;
    }
    const std::string name(e.long_name), desc(e.description), adesc(e.arg_description);
    g_application_add_main_option(app, name.c_str(), e.short_name, G_OPTION_FLAG_NONE, arg,
                                  desc.c_str(), adesc.empty() ? nullptr : adesc.c_str());
  }
}

// Prints the answer to --version or --build-id, if the options ask for one.
bool print_local_answer(GVariantDict* options) {
  auto answer = cli::local_option_answer(to_dict(options));
  if (!answer) return false;
  std::fputs(answer->c_str(), stdout);
  std::fflush(stdout);
  return true;
}

// The gtkmm application object opens the display as it is made, so --version, --build-id
// and --help are answered by a plain GtkApplication with the same id, flags and options:
// made bare it opens nothing, and its help text is the one of the real start. Gives the
// exit status, or nothing when the command line asks none of them after all.
std::optional<int> answer_without_display(int argc, char** argv) {
  GtkApplication* app = gtk_application_new(kAppId, G_APPLICATION_HANDLES_COMMAND_LINE);
  add_main_options(G_APPLICATION(app));
  bool answered = false;
  auto on_local = +[](GApplication*, GVariantDict* options, gpointer answered) -> gint {
    *static_cast<bool*>(answered) = print_local_answer(options);
    return 0;  // never on to the session bus from here
  };
  g_signal_connect(app, "handle-local-options", G_CALLBACK(on_local), &answered);
  // --help and a malformed command line end inside the run, before the handler.
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  if (!answered && status == 0) return std::nullopt;
  return status;
}

}  // namespace

Glib::RefPtr<TOVO> TOVO::create(const std::optional<cli::ExtraOptions>& extra_options) {
  return Glib::RefPtr<TOVO>(new TOVO(extra_options));
}

TOVO::TOVO(const std::optional<cli::ExtraOptions>& extra_options)
    : Gtk::Application(kAppId, Gio::APPLICATION_HANDLES_COMMAND_LINE) {
  if (extra_options) {
    tovo_user_args += cli::mask_passwords(extra_options->text());
    cli::apply_options(cli::parse_extra_options(*extra_options), main_window_, opts_, pending_);
  }
  register_options();
  signal_handle_local_options().connect(sigc::mem_fun(*this, &TOVO::on_handle_local_options),
                                        false);
}

TOVO::~TOVO() = default;

void TOVO::register_options() { add_main_options(G_APPLICATION(gobj())); }

int TOVO::on_handle_local_options(const Glib::RefPtr<Glib::VariantDict>& options) {
  return print_local_answer(options ? options->gobj() : nullptr) ? 0 : -1;
}

int TOVO::on_command_line(const Glib::RefPtr<Gio::ApplicationCommandLine>& cmdline) {
  hold();
  int argc = 0;
  char** argv = cmdline->get_arguments(argc);
  const std::string cwd = cmdline->get_cwd();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A later launch may run in another folder: relative names are its own.
    if (!arg.starts_with("file://") && !g_path_is_absolute(arg.c_str()) && !cwd.empty()) {
      gchar* full = g_build_filename(cwd.c_str(), arg.c_str(), nullptr);
      arg = full;
      g_free(full);
    }
    cli::guess_content_type(arg, pending_, have_unzip_);
  }
  g_strfreev(argv);
  auto dict = to_dict(cmdline->get_options_dict() ? cmdline->get_options_dict()->gobj() : nullptr);
  cli::apply_options(dict, main_window_, opts_, pending_);
  activate();
  release();
  return 0;
}

void TOVO::on_activate() {
  if ((geteuid() == 0 || getuid() == 0) && !opts_.really_really_run_as_root) {
    TovoLog::message("Cowardly refusing to run as root ... for your own safety\n");
    std::exit(127);
  }
  if (get_active_window()) {
    parse_cli_options();
    return;
  }
  // Without the settings schema the program cannot run; say so plainly instead of aborting.
  TovoSettings::require_schema();
  auto hypervisor = window_activation::start_hypervisor_probe();
  // A missing or broken UI file ends the program with a failure status, told on standard
  // error as well, since there is no window to tell it in.
  auto builder = window_activation::load_ui_files();
  if (!builder) {
    exit_status_ = 1;
    quit();
    return;
  }
  TovoLog::message("%s\n", tovo_user_args.c_str());
  tovo_user_args.clear();
  const auto display = window_activation::current_display();
  window_activation::write_report(display, std::move(hypervisor));
  tovo_conf = TovoSettings::create();
  tovo_conf->read_settings();
  main_window_ = true;
  create_main_window(builder, display);
}

void TOVO::create_main_window(const Glib::RefPtr<Gtk::Builder>& builder,
                              const activation::Display& display) {
  assembly_ = std::make_unique<WindowAssembly>(*this, builder, opts_, display);
  if (!assembly_->build()) {
    TovoLog::message_and_stderr("Builder: no application window \"window1\"\n");
    exit_status_ = 1;
    quit();
    return;
  }
  have_unzip_ = assembly_->core().state().setup.unzip;
  auto& core = assembly_->core();
  unsupported_files_ = std::make_unique<UnsupportedFileHandler>();
  overlay_files_ = std::make_unique<OverlayFileHandler>(
      core.overlays(), [this] { assembly_->valid_flash(); }, *unsupported_files_);
  replay_files_ = std::make_unique<ReplayFileHandler>(core.replays(), *overlay_files_);
  file_handler_ = std::make_unique<MissionFileHandler>(core, *replay_files_);
  // The first opening waits until the window is up.
  Glib::signal_timeout().connect_once([this] { parse_cli_options(); }, 100);
}

void TOVO::parse_cli_options() {
  if (!file_handler_) return;
  auto self = Glib::RefPtr<TOVO>(this);
  self->reference();
  Glib::signal_idle().connect_once(
      [self] { cli::open_pending_files(self->pending_, *self->file_handler_); }, 200);
}

int tovo_main(int argc, char** argv) {
#ifdef __GLIBC__
  // The map's layers draw into pixel buffers the size of the map view, made again at every
  // resize of the view (several while the window and its dock take their sizes). With the
  // allocator's sliding threshold the freed buffers raise it, their successors come from the
  // heap between smaller blocks and the freed space stays resident (about 20 MiB at start).
  // A fixed threshold keeps buffers of a megabyte and more in mappings of their own, returned
  // whole when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  TovoUtils::set_app_name("tovo");
  g_set_prgname(kAppId);
  exit_handler::install();

  auto extra = cli::read_extra_options(cli::kernel_release());

  // --version, --build-id and --help need no display, so they are answered without one.
  if (cli::wants_local_answer(argc, argv)) {
    if (auto status = answer_without_display(argc, argv)) return *status;
  }
  if (!start_toolkit(&argc, &argv)) return 1;

  for (int i = 0; i < argc; ++i) {
    tovo_user_args += cli::mask_passwords(argv[i]);
    tovo_user_args += ' ';
  }
  auto app = TOVO::create(extra);
  int status = app->run(argc, argv);
  if (app->exit_status() != 0) status = app->exit_status();
  return status;
}
