// The type letter of a column's picture, as the list extension's filters and layout read it:
// "@d6b" is 'D', "@s20" is 'S', and a column with no picture shows text ('S').
#pragma once

#include <cctype>
#include <string_view>

namespace vx {

inline char XplorePictureType(std::string_view picture) {
  if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
  return picture.empty()
             ? 'S'
             : static_cast<char>(std::toupper(static_cast<unsigned char>(picture.front())));
}

}  // namespace vx
