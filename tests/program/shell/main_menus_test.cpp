// Main's command table: every procedure it names is registered, and the rows that press other
// rows or name tray items hang together.
#include "program/shell/main_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "program/common/main_procedures.h"
#include "program/shell/register_program_windows.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

bool Contains(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An item whose name is not registered would do nothing when chosen: a misspelt name fails here.
TEST(MainMenus, EveryProcedureMainNamesIsRegistered) {
  const std::vector<std::string_view> named = MainCommandProcedures();
  std::vector<std::string_view> registered_before;
  for (std::string_view name : named) {
    if (MainProcedure(name)) registered_before.push_back(name);
    RegisterMainProcedure(name, {});  // only the program's own registration counts
  }
  RegisterProgramWindows();
  for (std::string_view name : named) {
    EXPECT_TRUE(static_cast<bool>(MainProcedure(name))) << name << " is never registered";
  }

  for (std::string_view name : named) {
    if (!Contains(registered_before, name)) RegisterMainProcedure(name, {});
  }
}

TEST(MainMenus, PressedRowsExistBeforeTheRowsThatPressThemAndTrayNamesAreUnique) {
  std::set<std::string_view> bar_names;  // menu items and toolbar buttons
  std::set<std::string_view> tray_names;
  std::vector<std::string> faults;
  const auto fault = [&](const MainCommand& row, const std::string& what) {
    faults.push_back(std::string(row.menu) + " " + std::string(row.text) + ": " + what);
  };
  for (const MainCommand& row : MainCommands()) {
    const bool presses = row.action == MainAction::Press || row.action == MainAction::RestorePress;
    // A pressed row must be built first, so that the presser is greyed with it.
    if (presses && !bar_names.contains(row.target))
      fault(row, "presses " + std::string(row.target) + ", no earlier row");
    const bool starts = row.action == MainAction::Start || row.action == MainAction::Call ||
                        row.action == MainAction::StartTask;
    if (starts && row.target.empty()) fault(row, "starts no procedure");
    if (row.text.empty()) fault(row, "has no text");
    switch (row.place) {
      case MainPlace::Tray:
        if (row.name.empty() || !tray_names.insert(row.name).second)
          fault(row, "tray item without a name of its own");
        break;
      case MainPlace::Menu:
        if (row.menu.empty()) fault(row, "menu item outside a menu");
        [[fallthrough]];
      case MainPlace::Toolbar:
        if (!row.name.empty() && !bar_names.insert(row.name).second) fault(row, "name used twice");
        break;
    }
  }
  EXPECT_TRUE(tray_names.contains("Exit") && tray_names.contains("Restore"));
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The tips the import, export and report menus show, submenus included, as the frame builds them.
TEST(MainMenus, TheImportExportAndListReportItemsCarryTheirTips) {
  Window frame("Varnodex");
  MainMenus menus;
  menus.BuildBars(frame);
  // A menu control's path: its menus' texts and its own, "|" between them.
  const auto path_of = [&frame](const Control& control) {
    std::string path = control.TextValue();
    for (int parent = control.Parent(); parent != 0 && frame[parent].Type() == ControlType::Menu;
         parent = frame[parent].Parent()) {
      path = frame[parent].TextValue() + "|" + path;
    }
    return path;
  };
  std::map<std::string, std::string> tips;
  for (const auto& control : frame.Controls()) {
    if (control->Type() == ControlType::Menu || control->Type() == ControlType::Item)
      tips[path_of(*control)] = control->Get(Prop::Tip);
  }
  const std::pair<const char*, const char*> expected[] = {
      {"&File|&Import", "Import From Comma-Delimited Files"},
      {"&File|&Import|&Schedule", "Import from a Comma-Delimited Text File"},
      {"&File|&Import|&Contacts", "Import Contacts from a Comma-Delimited File"},
      {"&File|&Import|&To Do", "Import To Do List from Comma-Delimited File"},
      {"&File|&Export", "Export to Comma-Delimited Files"},
      {"&File|&Export|&Schedule", "Export to a Comma-Delimited Text File"},
      {"&File|&Export|&Contacts", "Export Contacts to Comma-Delimited Text File"},
      {"&File|&Export|&To Do", "Export To Do List to Comma-Delimited File"},
      {"&Reports|&To Do List|&Priority", "Print To Do List by Priority"},
      {"&Reports|&To Do List|&Category", "Print To Do List by Category"},
      {"&Reports|&Contacts", "List of Contacts"},
      {"&Reports|Cate&gories", "Print ordered by Category"},
  };
  for (const auto& [path, tip] : expected) {
    ASSERT_TRUE(tips.contains(path)) << path << " is not built";
    EXPECT_EQ(tips[path], tip) << path;
  }
}

}  // namespace
}  // namespace vx
