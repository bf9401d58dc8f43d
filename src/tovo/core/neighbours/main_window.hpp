// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the main window's own widgets, as the application core writes them.
//
// The core shows the firmware, model and link texts in the window's labels, errors in the
// status bar, notices in the notice box "TOVO Notice", the arming warning and its popover,
// the armed spinner and the busy cursor; it enables and disables the window's actions,
// sets its check buttons and asks whether a dock panel is shown. Widgets are named by their
// ids in the UI definition (the nicks of the enumerations below). Texts are UTF-8; those
// named markup are Pango markup, so outside text goes through text::markup_escape first.
//
// Signals the core handles (the window connects them to these core members):
//   "button1" "clicked"                    -> connect_serial
//   "logger_cb" "toggled" (active)         -> on_logger_toggled
//   "autocon_cb" "toggled" (active)        -> on_autocon_toggled
//   "audio_cb" "toggled" (active)          -> on_audio_toggled
//   "audio_cb" "button-release-event"      -> on_audio_button_release
//   "checkbutton1" "toggled" (active)      -> on_centre_on_toggled
//   "checkbutton2" "toggled" (active)      -> on_follow_toggled
//   "arm_warn" "clicked"                   -> on_arm_warn_clicked
//   "wp_edit_button" "clicked"             -> on_wp_edit_clicked
//   "dev_proto_combo" "changed" (mask)     -> set_pmask_poller
//   "comboboxtext1"'s entry "activate"     -> on_chooser_activate (its text to
//                                             device_chooser().set_text first)
//   the CLI terminal's "on-exit"           -> on_cli_exit
//   the pointer moving over the map        -> TovoHost::update_pointer_pos
//   the "quit" action, "delete-event"      -> cleanup (after check_mission_clean)
#pragma once

#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"
#include "core/app/tovo_enums.hpp"

class MainWindow {
 public:
  enum class Label {
    verlab,      // firmware version
    typlab,      // model
    gpslab,      // GPS indicator
    elapsedlab,  // armed time
    poslabel,    // pointer position or map centre
    validated,   // mission transfer state
    gyro_sts,    // the six sensor labels
    acc_sts,
    baro_sts,
    mag_sts,
    gps_sts,
    sonar_sts,
    fmode,  // flight mode
  };
  enum class Check { logger_cb, autocon_cb, audio_cb, checkbutton1, checkbutton2 };
  enum class Button { button1, wp_edit_button };
  // The dock panels, in the order of the dock items.
  enum class DockItem {
    MISSION_LIST = 0,
    GPS_STATUS = 1,
    NAV_STATUS = 2,
    BAT_MON = 3,
    RADIO_STATUS = 4,
    TEL_STATS = 5,
    ART_HOR = 6,
    FLIGHT_VIEW = 7,
    DIRECTION_VIEW = 8,
    VARIO_VIEW = 9,
  };

  virtual ~MainWindow() = default;

  virtual void set_label(Label label, std::string_view text) = 0;
  virtual void set_label_markup(Label label, std::string_view markup) = 0;
  virtual void set_label_tooltip(Label label, std::string_view text) = 0;
  // Pushes the text on the status bar under the application's context (empty clears it).
  virtual void status_push(std::string_view text) = 0;
  // Enables or disables a window action by name; names of no simple window action change
  // nothing.
  virtual void set_menu_state(std::string_view action, bool enabled) = 0;
  virtual void set_check_active(Check check, bool active) = 0;
  virtual bool get_check_active(Check check) const = 0;
  virtual void set_check_sensitive(Check check, bool sensitive) = 0;
  virtual void set_button_label(Button button, std::string_view text) = 0;
  virtual void set_button_tooltip(Button button, std::string_view text) = 0;
  virtual void set_button_sensitive(Button button, bool sensitive) = 0;
  // Shows or hides the arming-warning button "arm_warn".
  virtual void set_arm_warn_visible(bool visible) = 0;
  // The popover below "arm_warn", holding the markup.
  virtual void show_arm_popover(std::string_view markup) = 0;
  // Shows and starts the armed spinner, or stops and hides it.
  virtual void set_armed_spinner(bool running) = 0;
  virtual void set_busy_cursor() = 0;
  virtual void set_normal_cursor() = 0;
  // The notice box "TOVO Notice" (not modal); it closes on its button or, when timeout_s is
  // above 0 and warnings are not made permanent, after timeout_s seconds.
  virtual void warning_box(std::string_view markup, MessageType type, int timeout_s) = 0;
  // Inhibits idle and suspend for `reason`; the cookie (0 when refused) lifts it.
  virtual uint32_t inhibit(std::string_view reason) = 0;
  virtual void uninhibit(uint32_t cookie) = 0;
  // Whether the dock panel is shown (its dock item is not closed).
  virtual bool item_visible(DockItem item) const = 0;
  virtual void set_title(std::string_view title) = 0;
};

class NullMainWindow : public MainWindow {
 public:
  void set_label(Label, std::string_view) override {}
  void set_label_markup(Label, std::string_view) override {}
  void set_label_tooltip(Label, std::string_view) override {}
  void status_push(std::string_view) override {}
  void set_menu_state(std::string_view, bool) override {}
  void set_check_active(Check, bool) override {}
  bool get_check_active(Check) const override { return false; }
  void set_check_sensitive(Check, bool) override {}
  void set_button_label(Button, std::string_view) override {}
  void set_button_tooltip(Button, std::string_view) override {}
  void set_button_sensitive(Button, bool) override {}
  void set_arm_warn_visible(bool) override {}
  void show_arm_popover(std::string_view) override {}
  void set_armed_spinner(bool) override {}
  void set_busy_cursor() override {}
  void set_normal_cursor() override {}
  void warning_box(std::string_view, MessageType, int) override {}
  uint32_t inhibit(std::string_view) override { return 0; }
  void uninhibit(uint32_t) override {}
  bool item_visible(DockItem) const override { return false; }
  void set_title(std::string_view) override {}
};

// The nicks are the widgets' ids in the UI definition; those of DockItem are the dock items'
// identifiers.
template <>
struct EnumTraits<MainWindow::Label> {
  using E = MainWindow::Label;
  static constexpr EnumEntry<E> entries[] = {
      {E::verlab, "MAIN_WINDOW_LABEL_verlab", "verlab"},
      {E::typlab, "MAIN_WINDOW_LABEL_typlab", "typlab"},
      {E::gpslab, "MAIN_WINDOW_LABEL_gpslab", "gpslab"},
      {E::elapsedlab, "MAIN_WINDOW_LABEL_elapsedlab", "elapsedlab"},
      {E::poslabel, "MAIN_WINDOW_LABEL_poslabel", "poslabel"},
      {E::validated, "MAIN_WINDOW_LABEL_validated", "validated"},
      {E::gyro_sts, "MAIN_WINDOW_LABEL_gyro_sts", "gyro_sts"},
      {E::acc_sts, "MAIN_WINDOW_LABEL_acc_sts", "acc_sts"},
      {E::baro_sts, "MAIN_WINDOW_LABEL_baro_sts", "baro_sts"},
      {E::mag_sts, "MAIN_WINDOW_LABEL_mag_sts", "mag_sts"},
      {E::gps_sts, "MAIN_WINDOW_LABEL_gps_sts", "gps_sts"},
      {E::sonar_sts, "MAIN_WINDOW_LABEL_sonar_sts", "sonar_sts"},
      {E::fmode, "MAIN_WINDOW_LABEL_fmode", "fmode"},
  };
};

template <>
struct EnumTraits<MainWindow::Check> {
  using E = MainWindow::Check;
  static constexpr EnumEntry<E> entries[] = {
      {E::logger_cb, "MAIN_WINDOW_CHECK_logger_cb", "logger_cb"},
      {E::autocon_cb, "MAIN_WINDOW_CHECK_autocon_cb", "autocon_cb"},
      {E::audio_cb, "MAIN_WINDOW_CHECK_audio_cb", "audio_cb"},
      {E::checkbutton1, "MAIN_WINDOW_CHECK_checkbutton1", "checkbutton1"},
      {E::checkbutton2, "MAIN_WINDOW_CHECK_checkbutton2", "checkbutton2"},
  };
};

template <>
struct EnumTraits<MainWindow::Button> {
  using E = MainWindow::Button;
  static constexpr EnumEntry<E> entries[] = {
      {E::button1, "MAIN_WINDOW_BUTTON_button1", "button1"},
      {E::wp_edit_button, "MAIN_WINDOW_BUTTON_wp_edit_button", "wp_edit_button"},
  };
};

template <>
struct EnumTraits<MainWindow::DockItem> {
  using E = MainWindow::DockItem;
  static constexpr EnumEntry<E> entries[] = {
      {E::MISSION_LIST, "MAIN_WINDOW_DOCK_ITEM_MISSION_LIST", "mission-list"},
      {E::GPS_STATUS, "MAIN_WINDOW_DOCK_ITEM_GPS_STATUS", "gps-status"},
      {E::NAV_STATUS, "MAIN_WINDOW_DOCK_ITEM_NAV_STATUS", "nav-status"},
      {E::BAT_MON, "MAIN_WINDOW_DOCK_ITEM_BAT_MON", "bat-mon"},
      {E::RADIO_STATUS, "MAIN_WINDOW_DOCK_ITEM_RADIO_STATUS", "radio-status"},
      {E::TEL_STATS, "MAIN_WINDOW_DOCK_ITEM_TEL_STATS", "tel-stats"},
      {E::ART_HOR, "MAIN_WINDOW_DOCK_ITEM_ART_HOR", "art-hor"},
      {E::FLIGHT_VIEW, "MAIN_WINDOW_DOCK_ITEM_FLIGHT_VIEW", "flight-view"},
      {E::DIRECTION_VIEW, "MAIN_WINDOW_DOCK_ITEM_DIRECTION_VIEW", "direction-view"},
      {E::VARIO_VIEW, "MAIN_WINDOW_DOCK_ITEM_VARIO_VIEW", "vario-view"},
  };
};
