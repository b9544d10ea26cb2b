// A record image kept small, for views that hold many records they read once and give out
// later: each text field without its trailing blanks, every other field as its value. A task
// of a few hundred bytes of text takes that much, not the whole fixed-size record.
#pragma once

#include <string>
#include <string_view>

#include "runtime/storage/table_def.h"

namespace vx {

// The fields of `record`, a record image of `def`, packed.
std::string PackRecord(const storage::TableDef& def, const void* record);
// Writes every field of `packed` (made by PackRecord for `def`) into `record`.
void UnpackRecord(const storage::TableDef& def, std::string_view packed, void* record);

}  // namespace vx
