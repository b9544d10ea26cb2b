/*
 * Writes a record image as a packed string, field by field in the table definition's order, and
 * reads it back in that same order, so the string holds no field names or offsets. Text and
 * decimal fields go as a 4-byte length followed by the field's text. Every other field goes as an
 * 8-byte integer. Unpacking relies on the string having been packed for the same definition.
 */
#include "framework/packed_record.h"

#include <cstdint>
#include <cstring>

#include "runtime/storage/record_codec.h"

namespace vx {
namespace {

using storage::FieldDef;
using storage::FieldType;

// Decimals go as text: they are rare, and the text is their exact value.
bool AsText(const FieldDef& f) { return storage::IsText(f.type) || f.type == FieldType::Decimal; }

}  // namespace

std::string PackRecord(const storage::TableDef& def, const void* record) {
  const char* image = static_cast<const char*>(record);
  std::string out;
  for (const FieldDef& f : def.fields) {
    if (AsText(f)) {
      const std::string text = storage::FieldText(f, image);
      // The length prefix is copied raw, in the machine's byte order, so a 5-character field takes
      // 9 bytes.
      const auto size = static_cast<std::uint32_t>(text.size());
      out.append(reinterpret_cast<const char*>(&size), sizeof size);
      out += text;
    } else {
      // Non-text fields widen to 64 bits whatever their stored width, so each takes 8 bytes.
      const std::int64_t value = storage::FieldInteger(f, image);
      out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  }
  return out;
}

void UnpackRecord(const storage::TableDef& def, std::string_view packed, void* record) {
  char* image = static_cast<char*>(record);
  // `at` walks the packed string; each field advances it by exactly what PackRecord appended for
  // that field, text by 4 plus its length, others by 8.
  std::size_t at = 0;
  for (const FieldDef& f : def.fields) {
    if (AsText(f)) {
      std::uint32_t size = 0;
      std::memcpy(&size, packed.data() + at, sizeof size);
      at += sizeof size;
      storage::SetFieldText(f, image, packed.substr(at, size));
      at += size;
    } else {
      std::int64_t value = 0;
      std::memcpy(&value, packed.data() + at, sizeof value);
      at += sizeof value;
      storage::SetFieldInteger(f, image, value);
    }
  }
}

}  // namespace vx
