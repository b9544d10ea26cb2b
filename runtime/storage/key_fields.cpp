/*
 * Looks up fields by name, ignoring case, and turns each key component into a field position. For
 * an optional key, it builds an SQL filter from those positions.
 */
#include "runtime/storage/key_fields.h"

#include <algorithm>
#include <cctype>

#include "runtime/storage/record_codec.h"
#include "runtime/storage/sql_text.h"

namespace vx::storage {

bool SameNoCase(std::string_view a, std::string_view b) {
  // The length check comes first, so std::equal never reads past b. Each char goes through
  // unsigned char because tolower on a negative char is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int FieldIndex(const TableDef& def, std::string_view name) {
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    if (SameNoCase(def.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> KeyComponents(const TableDef& def, const KeyDef& key) {
  std::vector<int> out;
  // A missing name stays as -1 rather than being dropped, so each entry still lines up with its
  // component.
  for (const KeyComponent& c : key.components) out.push_back(FieldIndex(def, c.field));
  return out;
}

std::string OptionalKeyCondition(const TableDef& def, const KeyDef& key) {
  if (!key.optional) return {};
  std::string cond = "(";
  bool first = true;
  for (int f : KeyComponents(def, key)) {
    if (f < 0) continue;
    if (!first) cond += " OR ";
    first = false;
    const FieldDef& field = def.fields[static_cast<std::size_t>(f)];
    if (field.type == FieldType::CString) {
      // rtrim makes a CString holding only spaces count as blank.
      cond += "rtrim(" + Quote(field.name) + ") <> ''";
    } else if (IsText(field.type)) {
      cond += Quote(field.name) + " <> ''";
    } else {
      cond += Quote(field.name) + " <> 0";
    }
  }
  return first ? std::string() : cond + ")";
}

}  // namespace vx::storage
