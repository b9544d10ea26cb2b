// A user's text as a text constant of the expression language. Every filter built from what a
// user typed or what a record holds (the query window, the list extension's filter by a cell,
// query by example) puts the text through this one rule, so an apostrophe in it can neither end
// the constant nor add to the expression.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The text between single quotes, each quote in it doubled: the evaluator reads it back as
// exactly that text, whatever bytes it holds.
std::string QuotedText(std::string_view text);

}  // namespace vx
