/*
 * Converts between stored hot-key text and its parts, and lists the key names the editor offers.
 * SplitHotKeyText peels modifier words off the front of the text in any order and letter case,
 * each with an optional dash, and keeps the rest as the key name. ComposeHotKeyText writes the set
 * modifiers back in the fixed order Win, Ctrl, Alt, Shift, each with a dash. HotKeyLabel splits
 * the text and joins the parts with "+", so "ctrlshiftA" and "Ctrl-Shift-A" both read
 * "Ctrl+Shift+A".
 */
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "program/hot_keys/hot_key_windows.h"
#include "runtime/fixed_string.h"
#include "runtime/text_functions.h"

namespace vx {
namespace {

// Takes `word` off the front of `rest` (letter case ignored) with the dash after it, if any.
bool TakeWord(std::string_view& rest, std::string_view word) {
  // Both sides go through UPPER, so "ctrl-F5" matches "Ctrl".
  if (rest.size() < word.size() || UPPER(rest.substr(0, word.size())) != UPPER(word)) return false;
  rest.remove_prefix(word.size());
  // The dash is optional, which lets "CtrlShiftA" split as well as "Ctrl-Shift-A".
  if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
  return true;
}

}  // namespace

HotKeyParts SplitHotKeyText(std::string_view text) {
  HotKeyParts parts;
  std::string_view rest = ClipView(text);
  // The words lead the text in any order; a key name never begins with one of them.
  for (bool found = true; found && !rest.empty();) {
    found = false;
    for (auto [word, flag] : {std::pair<std::string_view, bool*>{"Win", &parts.win},
                              {"Ctrl", &parts.ctrl},
                              {"Alt", &parts.alt},
                              {"Shift", &parts.shift}}) {
      // A word is taken once at most, so in "Ctrl-Ctrl" the second "Ctrl" becomes the key name.
      if (!*flag && TakeWord(rest, word)) {
        *flag = true;
        found = true;
      }
    }
  }
  parts.key = std::string(rest);
  return parts;
}

std::string ComposeHotKeyText(const HotKeyParts& parts) {
  std::string text;
  if (parts.win) text += "Win-";
  if (parts.ctrl) text += "Ctrl-";
  if (parts.alt) text += "Alt-";
  if (parts.shift) text += "Shift-";
  return text + std::string(ClipView(parts.key));
}

std::string HotKeyLabel(std::string_view text) {
  const HotKeyParts parts = SplitHotKeyText(text);
  std::string label;
  const auto add = [&label](std::string_view word) {
    // An empty key adds nothing, so "CtrlShift" reads "Ctrl+Shift" with no trailing "+".
    if (!word.empty()) label += (label.empty() ? "" : "+") + std::string(word);
  };
  if (parts.win) add("Win");
  if (parts.ctrl) add("Ctrl");
  if (parts.alt) add("Alt");
  if (parts.shift) add("Shift");
  add(ClipView(parts.key));
  return label;
}

// One static array is returned by reference, and its count of 56 is fixed by the return type.
const std::array<std::string_view, 56>& HotKeyNames() {
  static constexpr std::array<std::string_view, 56> kNames = {
      "A",     "B",     "C",     "D",     "E",    "F",      "G",    "H",      "I",    "J",
      "K",     "L",     "M",     "N",     "O",    "P",      "Q",    "R",      "S",    "T",
      "U",     "V",     "W",     "X",     "Y",    "Z",      "BS",   "DELETE", "DOWN", "END",
      "ENTER", "ESC",   "F1",    "F2",    "F3",   "F4",     "F5",   "F6",     "F7",   "F8",
      "F9",    "F10",   "F11",   "F12",   "HOME", "INSERT", "LEFT", "PGDN",   "PGUP", "PLUS",
      "PRINT", "RIGHT", "SLASH", "SPACE", "TAB",  "UP"};
  return kNames;
}

}  // namespace vx
