/*
 * Moves field values between raw record buffers and SQLite statements or plain text. Each field
 * sits at its offset: integers of 8, 16 or 32 bits, a Decimal, or text either padded with spaces
 * or ended by a NUL. FieldInteger and SetFieldInteger carry every number as an int64, a decimal as
 * the units FromUnits takes back. TextOf and PutText carry text, and the bind, read, text and
 * clear functions choose between the two by IsText.
 */
#include "runtime/storage/record_codec.h"

#include <charconv>
#include <cstring>

#include "runtime/decimal.h"
#include "runtime/fixed_string.h"

namespace vx::storage {
namespace {

// Uses memcpy rather than a pointer cast, so a field at any offset is read without alignment or
// aliasing trouble.
template <class T>
T Load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
void Store(char* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

// The bytes of a text field that carry meaning.
std::string_view TextOf(const FieldDef& field, const char* record) {
  const char* p = record + field.offset;
  // A CString ends at its first NUL, looked for in at most size-1 bytes. With size 10 and no NUL,
  // 9 bytes are taken; size 0 gives none.
  if (field.type == FieldType::CString) return {p, strnlen(p, field.size > 0 ? field.size - 1 : 0)};
  return ClipView(std::string_view(p, field.size));
}

void PutText(const FieldDef& field, char* record, std::string_view text) {
  char* p = record + field.offset;
  if (field.type == FieldType::CString) {
    if (field.size == 0) return;
    // Text is cut at an embedded NUL; when there is none, find gives npos and min keeps the whole
    // text.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    const std::string_view cut = CutUtf8(text, field.size - 1);
    // memcpy is skipped for empty text because an empty view's data may be null.
    if (!cut.empty()) std::memcpy(p, cut.data(), cut.size());
    p[cut.size()] = '\0';
    return;
  }
  const std::string_view cut = CutUtf8(text, field.size);
  if (!cut.empty()) std::memcpy(p, cut.data(), cut.size());
  // The rest of a fixed text field is padded with spaces, so no bytes of an earlier value remain.
  std::memset(p + cut.size(), ' ', field.size - cut.size());
}

}  // namespace

bool IsText(FieldType type) {
  return type == FieldType::String || type == FieldType::CString || type == FieldType::Memo;
}

std::string ColumnType(const FieldDef& field) {
  // Names holding "INT" get SQLite's integer affinity, names holding "TEXT" text affinity.
  switch (field.type) {
    case FieldType::Long:
      return "INT32";
    case FieldType::Short:
      return "INT16";
    case FieldType::Byte:
      return "UINT8";
    case FieldType::ULong:
      return "UINT32";
    case FieldType::Decimal:
      // With 9 digits and 2 places this gives DECIMAL_INT(9,2). Because the name holds INT, the
      // column gets integer affinity, matching decimals being bound as integer units.
      return "DECIMAL_INT(" + std::to_string(field.digits) + "," + std::to_string(field.places) +
             ")";
    case FieldType::String:
      return "TEXT(" + std::to_string(field.size) + ")";
    case FieldType::CString:
      return "CTEXT(" + std::to_string(field.size) + ")";
    case FieldType::Memo:
      return "MEMOTEXT(" + std::to_string(field.size) + ")";
  }
  return "TEXT";
}

std::int64_t FieldInteger(const FieldDef& field, const char* record) {
  const char* p = record + field.offset;
  switch (field.type) {
    case FieldType::Long:
      return Load<std::int32_t>(p);
    case FieldType::Short:
      return Load<std::int16_t>(p);
    case FieldType::Byte:
      return Load<std::uint8_t>(p);
    case FieldType::ULong:
      return Load<std::uint32_t>(p);
    case FieldType::Decimal:
      return Load<Decimal>(p).Rescaled(field.places).units();
    default:
      return 0;
  }
}

void SetFieldInteger(const FieldDef& field, char* record, std::int64_t value) {
  char* p = record + field.offset;
  switch (field.type) {
    case FieldType::Long:
      Store(p, static_cast<std::int32_t>(value));
      break;
    case FieldType::Short:
      Store(p, static_cast<std::int16_t>(value));
      break;
    // The narrowing casts keep only the low bits: 300 stored in a Byte field becomes 44.
    case FieldType::Byte:
      Store(p, static_cast<std::uint8_t>(value));
      break;
    case FieldType::ULong:
      Store(p, static_cast<std::uint32_t>(value));
      break;
    case FieldType::Decimal:
      Store(p, Decimal::FromUnits(value, field.places));
      break;
    default:
      break;
  }
}

int BindField(sqlite3_stmt* stmt, int index, const FieldDef& field, const char* record) {
  if (IsText(field.type)) {
    const std::string_view text = TextOf(field, record);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the record may change before the statement
    // runs.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
  }
  return sqlite3_bind_int64(stmt, index, FieldInteger(field, record));
}

void ReadField(sqlite3_stmt* stmt, int column, const FieldDef& field, char* record) {
  if (IsText(field.type)) {
    // The text is fetched before its byte count, the order SQLite asks for. A NULL column gives a
    // null pointer, and so an empty, blanked field.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    PutText(field, record,
            text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view());
    return;
  }
  SetFieldInteger(field, record, sqlite3_column_int64(stmt, column));
}

std::string FieldText(const FieldDef& field, const char* record) {
  if (IsText(field.type)) return std::string(TextOf(field, record));
  if (field.type == FieldType::Decimal)
    return Load<Decimal>(record + field.offset).Rescaled(field.places).ToString();
  return std::to_string(FieldInteger(field, record));
}

void SetFieldText(const FieldDef& field, char* record, std::string_view text) {
  if (IsText(field.type)) {
    PutText(field, record, text);
    return;
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  text = ClipView(text);
  if (field.type == FieldType::Decimal) {
    const auto value = Decimal::Parse(text, field.places);
    Store(record + field.offset, value ? *value : Decimal::FromUnits(0, field.places));
    return;
  }
  std::int64_t value = 0;
  // from_chars accepts a leading '-' but not '+', hence the strip. It stops at the first non-digit
  // ("12ab" gives 12) and leaves value at 0 when there are no digits or the number is out of
  // range.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), value);
  SetFieldInteger(field, record, value);
}

void ClearField(const FieldDef& field, char* record) {
  if (IsText(field.type)) {
    PutText(field, record, {});
  } else {
    SetFieldInteger(field, record, 0);
  }
}

}  // namespace vx::storage
