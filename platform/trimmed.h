// A text without the blanks around it. Settings values, command-line words, verbs, query terms
// and CSV cells are all read this way; `blanks` names what counts as a blank (spaces alone by
// default; a CSV cell also sheds tabs, a server's message its line end).
#pragma once

#include <string_view>

namespace vx {

inline std::string_view Trimmed(std::string_view text, std::string_view blanks = " ") {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace vx
