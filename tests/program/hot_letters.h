// The hot letters ("&" before a letter, Alt with the letter presses the control) that two
// controls of one window share where the user can reach both at once, so that one Alt key would
// press either.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/test_driver.h"

namespace vx::test {

// The hot letter of a control's text, upper case; 0 when it has none ("&&" is a plain "&").
inline char HotLetter(const std::string& text) {
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '&') continue;
    if (text[at + 1] == '&') {
      ++at;
      continue;
    }
    const char c = text[at + 1];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

// Each shared letter as "U: &Unassign, A&uto". A control on a page of a sheet is reachable with
// that page; one outside every page (or a page's own tab) with every page. Hidden controls and
// menus are left out: their letters do not act.
inline std::vector<std::string> SharedHotLetters(const DriverWindow& window) {
  struct Seen {
    int page;  // the tab the control stands on; 0: none
    std::string text;
  };
  std::map<char, std::vector<Seen>> letters;
  for (int number = 1;; ++number) {
    const DriverControl c = window.ControlNumber(number);
    ControlType kind{};
    try {
      kind = c.Kind();
    } catch (const std::logic_error&) {
      break;  // past the last control
    }
    if (kind == ControlType::Menu || kind == ControlType::Item || kind == ControlType::Menubar ||
        c.Hidden())
      continue;
    const char letter = HotLetter(c.Text());
    if (letter == 0) continue;
    int page = 0;
    if (kind != ControlType::Tab) {
      for (int up = c.Container(); up != 0; up = window.ControlNumber(up).Container()) {
        if (window.ControlNumber(up).Kind() == ControlType::Tab) {
          page = up;
          break;
        }
      }
    }
    letters[letter].push_back({page, c.Text()});
  }
  std::vector<std::string> shared;
  for (const auto& [letter, seen] : letters) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      for (std::size_t j = i + 1; j < seen.size(); ++j) {
        if (seen[i].page == seen[j].page || seen[i].page == 0 || seen[j].page == 0)
          shared.push_back(std::string(1, letter) + ": " + seen[i].text + ", " + seen[j].text);
      }
    }
  }
  return shared;
}

}  // namespace vx::test
