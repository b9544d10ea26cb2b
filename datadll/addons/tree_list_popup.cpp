// The tree list's popup: the update actions the chosen row allows, the tree's own entries and
// those the program added, each run by name.
#include <string>

#include "datadll/addons/tree_list_class.h"
#include "runtime/window/dialogs.h"

namespace vx::addons {

namespace {
// The "-" entries are separators and are not counted when ASKPOPUP matches the choice, so Insert
// is 1, RefreshTree is 9 and the program's first entry is 10.
constexpr const char* kPopupNames[] = {
    "Insert", "Change",    "Delete",      "-", "ExpandNode",  "ContractNode",
    "-",      "ExpandAll", "ContractAll", "-", "RefreshNode", "RefreshTree"};
}  // namespace

// Builds a menu string of "|"-separated names, where a "~" in front of a name disables that entry.
void ULTRATREECLASS::ASKPOPUP() {
  const Row* row = CURRENTCHOICE >= 1 && CURRENTCHOICE <= static_cast<long>(rows_.size())
                       ? &rows_[static_cast<std::size_t>(CURRENTCHOICE - 1)]
                       : nullptr;
  const Rights rights = RIGHTS();
  std::string menu;
  for (const char* name : kPopupNames) {
    const std::string n = name;
    bool enabled = true;
    if (n == "Insert") enabled = rights.insert;
    if (n == "Change") enabled = rights.change;
    if (n == "Delete") enabled = rights.remove;
    // ExpandNode needs a closed row, one with a negative level. ContractNode needs an open row
    // whose next row is deeper than it.
    if (n == "ExpandNode") enabled = row && row->level < 0;
    if (n == "ContractNode")
      enabled = row && row->level > 0 && CURRENTCHOICE < static_cast<long>(rows_.size()) &&
                Depth(CURRENTCHOICE + 1) > Depth(CURRENTCHOICE);
    menu += (menu.empty() ? "" : "|") + std::string(enabled || n == "-" ? "" : "~") + n;
  }
  // The program's entries follow a separator, and among them only "Select" depends on the rights.
  if (!popup_entries_.empty()) menu += "|-";
  for (const std::string& n : popup_entries_)
    menu += "|" + std::string(n != "Select" || rights.select ? "" : "~") + n;
  // POPUP is expected to return the chosen entry's number, counting named entries only; no match
  // runs nothing.
  const int chosen = POPUP(menu);
  int number = 0;
  for (const char* name : kPopupNames) {
    if (std::string(name) == "-") continue;
    if (++number == chosen) TAKEPOPUPACTION(name);
  }
  for (const std::string& name : popup_entries_) {
    if (++number == chosen) TAKEPOPUPACTION(name);
  }
}

void ULTRATREECLASS::ADDPOPUP(const std::string& name) { popup_entries_.push_back(name); }

// Every test is made separately, so an unknown name runs no action but still refreshes the
// display.
void ULTRATREECLASS::TAKEPOPUPACTION(const std::string& name) {
  if (name == "Insert") UPDATEROW(1);
  if (name == "Change") UPDATEROW(2);
  if (name == "Delete") UPDATEROW(3);
  if (name == "Select") SELECTROW();
  if (name == "ExpandNode") EXPAND(CURRENTCHOICE);
  if (name == "ContractNode") CONTRACT(CURRENTCHOICE);
  if (name == "ExpandAll") REFRESHTREE(1 | 4);
  if (name == "ContractAll") REFRESHTREE(2 | 4);
  if (name == "RefreshTree") REFRESHTREE(4);
  if (name == "RefreshNode") REFRESHNODE(CURRENTCHOICE);
  Show();
}

}  // namespace vx::addons
