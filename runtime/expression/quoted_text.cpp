/*
 * Wraps text in single quotes, doubling each quote inside, so it's becomes 'it''s'.
 */
#include "runtime/expression/quoted_text.h"

namespace vx {

std::string QuotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

}  // namespace vx
