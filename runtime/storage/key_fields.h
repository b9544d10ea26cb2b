// A table's keys as its definition gives them: each key's fields as indexes into the table's
// fields, and the condition an optional key puts on its records. They belong to no backend: the
// face (File::KeyFieldIndexes), the SQLite tables and the server's tables all read them here,
// none of them building another's working state to learn them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/table_def.h"

namespace vx::storage {

// Whether two names are equal, ignoring the case of ASCII letters (field and command names).
bool SameNoCase(std::string_view a, std::string_view b);

// The index of the field named `name` (case ignored), or -1 when the table has none.
int FieldIndex(const TableDef& def, std::string_view name);

// The field indexes of a key's components, in order (-1 for a name the table has not).
std::vector<int> KeyComponents(const TableDef& def, const KeyDef& key);

// The SQL condition an optional key puts on its records: one of its fields not blank (a number
// not zero). Empty for a key that is not optional.
std::string OptionalKeyCondition(const TableDef& def, const KeyDef& key);

}  // namespace vx::storage
