/*
 * Keeps a popup's items in the order they were added, turns them into the menu text POPUP takes,
 * and maps the number POPUP answers back to an item. Items are looked up by name, and the first
 * match wins. A mimic item's control decides whether it is offered (a found, hidden control leaves
 * it out) and whether it is greyed. Shown, MenuText and AskAt walk the same items in the same
 * order, which lets AskAt count its way to the chosen item.
 */
#include "framework/popup_class.h"

#include <algorithm>

#include "runtime/events.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// Drops every '&', blank and '.': "&Save as..." gives "Saveas".
std::string NameFrom(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (c != '&' && c != ' ' && c != '.') name += c;
  }
  return name;
}

}  // namespace

PopupClass::Item& PopupClass::Push(std::string_view text, std::string_view name) {
  // A browse's popup holds some dozens of items: room for them at once, not a move per doubling.
  if (items_.capacity() == 0) items_.reserve(64);
  // The reference is used at once by the callers; a later Push may move the items and leave it
  // dangling.
  Item& item = items_.emplace_back();
  item.text = text;
  if (!name.empty()) {
    item.name = name;
  } else if (text == "-") {
    // Separators all share the text "-", so each is named by its index: a separator pushed as the
    // third item is "Separator2".
    item.name = "Separator" + std::to_string(items_.size() - 1);
  } else {
    item.name = NameFrom(text);
  }
  return item;
}

std::string PopupClass::AddItem(std::string_view text, std::string_view name) {
  return Push(text, name).name;
}

std::string PopupClass::AddItemMimic(std::string_view name, int control, std::string_view text) {
  // Pushed with an empty text so that the name comes from `name` alone; an empty name gives an
  // empty item name.
  Item& item = Push({}, name);
  item.control = control;
  item.text = text;
  if (item.text.empty() && window_) {
    // The control's text is read once, when the item is added; later changes to the control's text
    // do not reach the item.
    if (Control* c = window_->Find(control)) item.text = c->Get(Prop::Text);
  }
  return item.name;
}

std::string PopupClass::AddSubMenu(std::string_view text, std::string_view name, int level) {
  Item& item = Push(text, name);
  // Levels below 1 become 1, the top level.
  item.level = level < 1 ? 1 : level;
  item.submenu = true;
  return item.name;
}

std::string PopupClass::AddItemAt(std::string_view text, std::string_view name, int level) {
  Item& item = Push(text, name);
  item.level = level < 1 ? 1 : level;
  return item.name;
}

std::string PopupClass::AddItemEvent(std::string_view text, std::string_view name, int event,
                                     int control, int level) {
  Item& item = Push(text, name);
  item.level = level < 1 ? 1 : level;
  item.event = event;
  item.event_control = control;
  return item.name;
}

const PopupClass::Item* PopupClass::Find(std::string_view name) const {
  for (const Item& i : items_) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

PopupClass::Item* PopupClass::Find(std::string_view name) {
  // The non-const lookup calls the const one and casts its answer back.
  return const_cast<Item*>(static_cast<const PopupClass*>(this)->Find(name));
}

void PopupClass::SetItemEnable(std::string_view name, bool enabled) {
  // An unknown name changes nothing; the same holds for the setters below.
  if (Item* i = Find(name)) i->enabled = enabled;
}

void PopupClass::SetItemCheck(std::string_view name, bool checked) {
  if (Item* i = Find(name)) i->checked = checked;
}

void PopupClass::SetText(std::string_view name, std::string_view text) {
  if (Item* i = Find(name)) i->text = std::string(text);
}

void PopupClass::SetIcon(std::string_view name, std::string_view icon) {
  if (Item* i = Find(name)) i->icon = std::string(icon);
}

bool PopupClass::HasItem(std::string_view name) const { return Find(name) != nullptr; }

// The items offered now: a mimic item goes with its control when that is hidden.
std::vector<const PopupClass::Item*> PopupClass::Shown() const {
  std::vector<const Item*> shown;
  for (const Item& i : items_) {
    // An item whose control is not found in the window is still shown; only a found, invisible
    // control hides it.
    if (i.control && window_) {
      const Control* c = window_->Find(i.control);
      if (c && !c->Visible()) continue;
    }
    shown.push_back(&i);
  }
  return shown;
}

bool PopupClass::MenuTextEmpty() const {
  // Two items offered are at least their "|"; one is empty only as an enabled, unchecked plain
  // item without text or icon.
  const Item* only = nullptr;
  for (const Item& i : items_) {
    if (i.control && window_) {
      const Control* c = window_->Find(i.control);
      if (c && !c->Visible()) continue;
    }
    // A second offered item means the text holds a "|", so it cannot be empty, and the walk stops
    // there.
    if (only) return false;
    only = &i;
  }
  if (!only) return true;
  if (only->submenu || !only->text.empty() || only->checked || !only->icon.empty()) return false;
  // A disabled item adds "~" to the text, and so does a mimic whose control is disabled.
  if (!only->enabled) return false;
  if (only->control && window_) {
    const Control* c = window_->Find(only->control);
    if (c && !c->Enabled()) return false;
  }
  return true;
}

std::string PopupClass::MenuText() const {
  std::string text;
  bool first = true;
  int depth = 1;  // the level of the items that go where the text ends now
  for (const Item* i : Shown()) {
    // An item cannot be deeper than the submenus open before it. Submenu "List" (level 1), item
    // "Sort" (level 2) and item "Exit" (level 1) give "{List|Sort}|Exit": Exit closes one brace
    // because depth 2 exceeds its level.
    const int level = std::min(i->level, depth);
    for (; depth > level; --depth) text += '}';
    if (!first) text += '|';
    first = false;
    if (i->submenu) {
      text += '{' + i->text;
      // Items that follow at level+1 go inside this submenu until an item of this level or above
      // closes it.
      depth = level + 1;
      continue;
    }
    if (i->text == "-") {
      text += '-';
      continue;
    }
    bool enabled = i->enabled;
    if (i->control && window_) {
      const Control* c = window_->Find(i->control);
      if (c && !c->Enabled()) enabled = false;
    }
    if (!enabled) text += '~';
    if (i->checked) text += '+';
    text += i->text;
    if (!i->icon.empty()) text += "[" + i->icon + "]";
  }
  // Closes every submenu still open at the end.
  for (; depth > 1; --depth) text += '}';
  return text;
}

std::string PopupClass::Ask() { return AskAt(-1, -1); }

std::string PopupClass::AskAt(long x, long y, int control) {
  // BeforeAsk runs before Shown and MenuText, so both see the items it changed.
  if (BeforeAsk) BeforeAsk();
  const std::vector<const Item*> shown = Shown();
  const int chosen = POPUP(MenuText(), x, y, control);
  int number = 0;
  for (const Item* i : shown) {
    // Separators and submenu headers take no number. In "Insert|-|Delete", Delete is number 2,
    // matching how the chosen number is counted from 1.
    if (i->text == "-" || i->submenu) continue;
    if (++number != chosen) continue;
    // A mimic presses its control by posting EVENT_Accepted; an item with both a control and an
    // event posts both.
    if (i->control && window_) window_->Post(EVENT_Accepted, i->control);
    if (i->event && window_) window_->Post(i->event, i->event_control);
    return i->name;
  }
  // No item has the chosen number (for instance 0, or beyond the count), so the answer is an empty
  // name.
  return {};
}

}  // namespace vx
