// The task form's controls as a test reaches them: a tab by its text and the shown field of a
// prompt or text. Shared by the tests of the form itself and of the windows that open it (the
// task lists, the category window).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "support/test_driver.h"

namespace vx::test {

// The text without its hot-letter "&" and a trailing colon.
inline std::string PlainText(std::string text) {
  std::erase(text, '&');
  if (!text.empty() && text.back() == ':') text.pop_back();
  return text;
}

// A tab by its text (radios share some tab names). Throws past the last control.
inline DriverControl TaskFormTab(const DriverWindow& w, std::string_view text) {
  for (int n = 1;; ++n) {
    const DriverControl c = w.ControlNumber(n);
    if (c.Kind() == ControlType::Tab && PlainText(c.Text()) == text) return c;
  }
}

// The shown field with this prompt or text (the task's message has an entry on two tabs).
// Throws past the last control.
inline DriverControl TaskFormField(const DriverWindow& w, std::string_view text) {
  for (int n = 1;; ++n) {
    DriverControl c = w.ControlNumber(n);
    if (PlainText(c.Text()) != text || c.Kind() == ControlType::Radio ||
        c.Kind() == ControlType::Tab)
      continue;
    if (c.Kind() == ControlType::Prompt) {
      int field = n + 1;
      while (w.ControlNumber(field).Kind() == ControlType::Region) ++field;
      c = w.ControlNumber(field);
    }
    if (!c.Hidden()) return c;
  }
}

}  // namespace vx::test
