// SPDX-License-Identifier: GPL-3.0-or-later
// Dock layouts on a real ten-item GDL dock: saved, reloaded, saved under a name, restored,
// a count that does not match kept out of the layout file, and the folder cleaned of
// layouts that do not fit while other files stay.
#include <gdl/gdl.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>

#include "core/panels/lay_reader.hpp"
#include "gui/panels/lay_man.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kItems[] = {"Mission",   "GPS",      "Status",     "Volts",         "Radio",
                              "Telemetry", "Horizons", "FlightView", "DirectionView", "VarioView"};

// A layout document of n items under the layout "tovo", plus what else the test adds.
std::string layout_text(int n, const std::string& container = "paned",
                        const std::string& name = "tovo") {
  std::string s = "<?xml version=\"1.0\"?>\n<dock-layout>\n  <layout name=\"" + name +
                  "\">\n    <dock name=\"__dock_1\">\n      <" + container + ">\n";
  for (int i = 0; i < n; ++i) s += "        <item name=\"" + std::string(kItems[i % 10]) + "\"/>\n";
  return s + "      </" + container + ">\n    </dock>\n  </layout>\n</dock-layout>\n";
}

class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() + "/tovo";
    fs::create_directories(folder);
    dock = gdl_dock_new();
    window.add(*Glib::wrap(dock));
    window.set_default_size(800, 600);
    for (const char* name : kItems) {
      GtkWidget* item = gdl_dock_item_new(name, name, GDL_DOCK_ITEM_BEH_NORMAL);
      gtk_container_add(GTK_CONTAINER(item), gtk_label_new(name));
      // The grip's label, as the main window gives its items (GDL's own needs a newer GLib).
      gdl_dock_item_grip_set_label(GDL_DOCK_ITEM_GRIP(gdl_dock_item_get_grip(GDL_DOCK_ITEM(item))),
                                   gtk_label_new(name));
      gdl_dock_add_item(GDL_DOCK(dock), GDL_DOCK_ITEM(item), GDL_DOCK_BOTTOM);
      items.push_back(item);
    }
    window.show_all();
    ASSERT_TRUE(testsupport::pump_until([&] { return gtk_widget_get_mapped(dock); }));
  }
  void TearDown() override { testsupport::drain(); }

  testsupport::TempDir dir;
  std::string folder;
  Gtk::Window window;
  GtkWidget* dock = nullptr;
  std::vector<GtkWidget*> items;
};

}  // namespace

TEST(LayReader, CountsTheItemsOfTheLayoutNamedTovo) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    int count;
    LayReader::Kind kind;
  } cases[] = {
      {"ten", layout_text(10), 10, LayReader::Kind::Layout},
      {"nine", layout_text(9), 9, LayReader::Kind::Layout},
      // GDL writes tabbed items inside a notebook: they count.
      {"tabbed", layout_text(10, "notebook"), 10, LayReader::Kind::Layout},
      {"other-name", layout_text(10, "paned", "work"), 0, LayReader::Kind::Layout},
      {"two-tovo", layout_text(3) + "", 3, LayReader::Kind::Layout},
      {"not-a-layout", "<mission><missionitem no=\"1\"/></mission>", 0, LayReader::Kind::Other},
      {"not-xml", "this is no XML", -1, LayReader::Kind::Unreadable},
  };
  // The last layout named "tovo" gives the count.
  cases[4].text =
      "<dock-layout><layout name=\"tovo\"><dock><item/></dock></layout>"
      "<layout name=\"tovo\"><dock><paned><item/><item/><item/></paned></dock></layout>"
      "</dock-layout>";
  for (const auto& c : cases) {
    const std::string path = dir.file(std::string(c.name) + ".xml");
    testsupport::write_file(path, c.text);
    const auto r = LayReader::inspect(path);
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_EQ(r.kind, c.kind) << c.name;
  }
  testsupport::OutputCapture err(2);
  EXPECT_EQ(LayReader::read_xml_file(dir.file("not-xml.xml")), -1);
  EXPECT_NE(
      err.text().find("File " + dir.file("not-xml.xml") + " not found or permissions missing\n"),
      std::string::npos);

  // The shipped first arrangement describes the ten items.
  EXPECT_EQ(LayReader::read_xml_file(testsupport::source_path("data/default.layout")), 10);

  for (const char* bad : {"", ".", "..", "a/b", "../up"})
    EXPECT_FALSE(lay_files::valid_name(bad)) << bad;
  for (const char* good : {".layout", "work", "..hidden"})
    EXPECT_TRUE(lay_files::valid_name(good)) << good;
}

TEST_F(Layouts, CleaningRemovesOnlyLayoutsThatDoNotFit) {
  testsupport::write_file(folder + "/nine.xml", layout_text(9));
  testsupport::write_file(folder + "/ten.xml", layout_text(10));
  testsupport::write_file(folder + "/flight.xml", "<mission/>");
  testsupport::write_file(folder + "/broken.xml", "no xml");
  fs::create_directories(folder + "/sub.xml");
  testsupport::LogTail log;
  testsupport::OutputCapture err(2);
  gui::LayMan lm(GDL_DOCK(dock), folder, "", 10);
  EXPECT_NE(log.text().find("Removing " + folder + "/nine.xml 9\n"), std::string::npos)
      << log.text();
  EXPECT_FALSE(fs::exists(folder + "/nine.xml"));
  EXPECT_TRUE(fs::exists(folder + "/ten.xml"));
  // A mission saved as XML in the folder, and a file that cannot be read, are kept.
  EXPECT_TRUE(fs::exists(folder + "/flight.xml"));
  EXPECT_TRUE(fs::exists(folder + "/broken.xml"));
  EXPECT_EQ(lay_files::layout_names(folder), std::vector<std::string>{"ten"});
  EXPECT_NE(err.text().find("broken.xml not found or permissions missing"), std::string::npos);
}

TEST_F(Layouts, SavedAtQuitReloadedAtStartAndKeptUnderNames) {
  {
    gui::LayMan lm(GDL_DOCK(dock), folder, "", 10);
    // Nothing stored yet: the shipped arrangement (from the build tree's data) applies.
    EXPECT_TRUE(lm.load_init());
    lm.save_config();
  }
  const std::string start = folder + "/.layout.xml";
  ASSERT_TRUE(fs::exists(start));
  EXPECT_EQ(LayReader::read_xml_file(start), 10);

  gui::LayMan lm(GDL_DOCK(dock), folder, "", 10);
  EXPECT_TRUE(lm.load_init());
  // Saving under a new name makes its file and leaves the old one.
  lm.save();
  ASSERT_NE(lm.save_dialog(), nullptr);
  EXPECT_EQ(lm.save_dialog()->get_title(), "New Layout");
  EXPECT_FALSE(lm.save_dialog()->get_modal());
  EXPECT_EQ(lm.save_dialog()->get_transient_for(), nullptr);
  Gtk::Entry* entry = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
    if (auto* e = dynamic_cast<Gtk::Entry*>(&w)) entry = e;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w)) c->foreach (find);
  };
  find(*lm.save_dialog());
  ASSERT_NE(entry, nullptr);
  entry->set_text("work");
  lm.save_dialog()->response(Gtk::RESPONSE_OK);
  EXPECT_EQ(lm.save_dialog(), nullptr);
  EXPECT_EQ(lm.name(), "work");
  EXPECT_TRUE(fs::exists(folder + "/work.xml"));
  EXPECT_TRUE(fs::exists(start));

  // Restore lists both, the current one chosen; choosing the start name loads it.
  lm.restore();
  ASSERT_NE(lm.restore_dialog(), nullptr);
  std::vector<Gtk::RadioButton*> radios;
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& w) {
    if (auto* r = dynamic_cast<Gtk::RadioButton*>(&w)) radios.push_back(r);
    if (auto* c = dynamic_cast<Gtk::Container*>(&w)) c->foreach (collect);
  };
  collect(*lm.restore_dialog());
  std::vector<std::string> labels;
  for (auto* r : radios) labels.push_back(r->get_label());
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{".layout", "work"}));
  for (auto* r : radios) EXPECT_EQ(r->get_active(), r->get_label() == "work") << r->get_label();
  for (auto* r : radios) {
    if (r->get_label() == ".layout") r->set_active(true);
  }
  lm.restore_dialog()->response(Gtk::RESPONSE_OK);
  EXPECT_EQ(lm.name(), ".layout");
  // A name that would leave the folder is refused.
  testsupport::LogTail log;
  EXPECT_FALSE(lm.set_layname("../escape"));
  EXPECT_EQ(lm.name(), ".layout");
}

TEST_F(Layouts, TabbedAndIconifiedArrangementsCountEveryItem) {
  gdl_dock_item_dock_to(GDL_DOCK_ITEM(items[2]), GDL_DOCK_ITEM(items[1]), GDL_DOCK_CENTER, -1);
  gdl_dock_item_iconify_item(GDL_DOCK_ITEM(items[5]));
  testsupport::drain();
  gui::LayMan lm(GDL_DOCK(dock), folder, "tabs", 10);
  lm.save_config();
  ASSERT_TRUE(fs::exists(folder + "/tabs.xml")) << "the arrangement did not count 10 items";
  EXPECT_EQ(LayReader::read_xml_file(folder + "/tabs.xml"), 10);
  EXPECT_NE(testsupport::read_file(folder + "/tabs.xml").find("<notebook"), std::string::npos);
}

TEST_F(Layouts, ACountThatDoesNotMatchNeverReplacesTheLayout) {
  testsupport::write_file(folder + "/eleven.xml", layout_text(10));
  testsupport::LogTail log;
  {
    // Expecting 11 items cleans the ten-item file away first; make it again for the save.
    gui::LayMan lm(GDL_DOCK(dock), folder, "eleven", 11);
    testsupport::write_file(folder + "/eleven.xml", "<dock-layout/>");
    lm.save_config();
  }
  EXPECT_EQ(testsupport::read_file(folder + "/eleven.xml"), "<dock-layout/>");
  const auto text = log.text();
  const auto at = text.find("Failed to save layout, remains in ");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string tmp = text.substr(at + 34, text.find('\n', at) - at - 34);
  EXPECT_TRUE(fs::exists(tmp)) << tmp;
  EXPECT_EQ(LayReader::read_xml_file(tmp), 10);
  fs::remove(tmp);
}

TEST_F(Layouts, AClosedPanelIsSavedAndComesBackClosed) {
  GdlDockItem* radio = GDL_DOCK_ITEM(items[4]);
  gdl_dock_item_hide_item(radio);
  ASSERT_TRUE(testsupport::pump_until([&] { return gdl_dock_item_is_closed(radio); }));
  {
    gui::LayMan lm(GDL_DOCK(dock), folder, "closed", 10);
    lm.save_config();
  }
  ASSERT_TRUE(fs::exists(folder + "/closed.xml")) << "a closed item was not counted";
  EXPECT_EQ(LayReader::read_xml_file(folder + "/closed.xml"), 10);
  gdl_dock_item_show_item(radio);
  ASSERT_TRUE(testsupport::pump_until([&] { return !gdl_dock_item_is_closed(radio); }));
  gui::LayMan lm(GDL_DOCK(dock), folder, "closed", 10);
  EXPECT_TRUE(lm.load_init());
  EXPECT_TRUE(testsupport::pump_until([&] { return gdl_dock_item_is_closed(radio); }));
  EXPECT_FALSE(gdl_dock_item_is_iconified(radio));
}

TEST_F(Layouts, RestoreAppliesTheLayoutItShowsChosen) {
  // Only "work" is stored: its button is the one shown chosen, though the current layout
  // is the start name, so OK applies "work".
  testsupport::write_file(folder + "/work.xml", layout_text(10, "notebook"));
  gui::LayMan lm(GDL_DOCK(dock), folder, "", 10);
  lm.restore();
  ASSERT_NE(lm.restore_dialog(), nullptr);
  std::vector<Gtk::RadioButton*> radios;
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& w) {
    if (auto* r = dynamic_cast<Gtk::RadioButton*>(&w)) radios.push_back(r);
    if (auto* c = dynamic_cast<Gtk::Container*>(&w)) c->foreach (collect);
  };
  collect(*lm.restore_dialog());
  ASSERT_EQ(radios.size(), 1u);
  EXPECT_TRUE(radios[0]->get_active());
  lm.restore_dialog()->response(Gtk::RESPONSE_OK);
  EXPECT_EQ(lm.name(), "work");
}
