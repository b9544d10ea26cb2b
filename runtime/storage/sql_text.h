// The SQL texts every writer of SQL spells the same way: a name quoted as an identifier and a
// text as a string literal. The SQLite backend, the server backend and the data folder's
// maintenance and copy work all quote through these, so a name holding a quote reads the same
// to each of them.
#pragma once

#include <string>
#include <string_view>

namespace vx::storage {

// `name` as a quoted SQL identifier: in double quotes, each double quote in it doubled.
std::string Quote(std::string_view name);

// `text` as a SQL string literal: in single quotes, each single quote in it doubled.
std::string Literal(std::string_view text);

}  // namespace vx::storage
