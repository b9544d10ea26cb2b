/*
 * Quotes SQL text by wrapping it in one quote character and doubling that character inside it, so
 * a"b becomes "a""b" as an identifier and it's becomes 'it''s' as a literal.
 */
#include "runtime/storage/sql_text.h"

namespace vx::storage {

namespace {

std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (const char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

}  // namespace

std::string Quote(std::string_view name) { return Quoted(name, '"'); }

std::string Literal(std::string_view text) { return Quoted(text, '\''); }

}  // namespace vx::storage
