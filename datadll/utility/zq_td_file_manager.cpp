/*
 * Moves a record one place up or down in its list by swapping the last key component with that of
 * its neighbour in key order. SEQUENCE finds the record from the key values in the table's record
 * buffer. It then reads the neighbour that shares every earlier component. In one transaction it
 * parks the neighbour on a free value, then writes the record and the neighbour each with the
 * other's value. The file's position state is saved first and restored on every exit; the answer
 * is 0 or an error code from 1 to 255.
 */
#include "datadll/utility/zq_td_file_manager.h"

#include <cstring>
#include <limits>
#include <vector>

#include "runtime/storage/errors.h"
#include "runtime/storage/transaction.h"

namespace vx {
namespace {

// Bytes of a field in the record buffer.
std::size_t FieldBytes(const storage::FieldDef& field) {
  // Numeric types have fixed widths; any other type takes its declared size, so SameField compares
  // text components byte for byte.
  switch (field.type) {
    case storage::FieldType::Long:
    case storage::FieldType::ULong:
      return 4;
    case storage::FieldType::Short:
      return 2;
    case storage::FieldType::Byte:
      return 1;
    default:
      return field.size;
  }
}

// The last key component read and written as a number of its own type.
std::int64_t ReadNumber(const storage::FieldDef& field, const char* record) {
  const char* at = record + field.offset;
  // The value is copied out with memcpy, so the field's offset needs no alignment; an unsigned
  // long keeps its full range in the 64-bit result and a byte reads as 0 to 255.
  switch (field.type) {
    case storage::FieldType::Long: {
      std::int32_t v = 0;
      std::memcpy(&v, at, 4);
      return v;
    }
    case storage::FieldType::ULong: {
      std::uint32_t v = 0;
      std::memcpy(&v, at, 4);
      return v;
    }
    case storage::FieldType::Short: {
      std::int16_t v = 0;
      std::memcpy(&v, at, 2);
      return v;
    }
    case storage::FieldType::Byte:
      return static_cast<unsigned char>(*at);
    default:
      return 0;
  }
}

void WriteNumber(const storage::FieldDef& field, char* record, std::int64_t value) {
  char* at = record + field.offset;
  switch (field.type) {
    case storage::FieldType::Long: {
      const auto v = static_cast<std::int32_t>(value);
      std::memcpy(at, &v, 4);
      break;
    }
    case storage::FieldType::ULong: {
      const auto v = static_cast<std::uint32_t>(value);
      std::memcpy(at, &v, 4);
      break;
    }
    case storage::FieldType::Short: {
      const auto v = static_cast<std::int16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case storage::FieldType::Byte:
      *at = static_cast<char>(value);
      break;
    default:
      break;
  }
}

// The highest value of the field's type, where the neighbour waits while the two swap.
std::int64_t TopOfRange(const storage::FieldDef& field) {
  // Example: a byte field with record value 255 and neighbour 254 starts at 255, and SEQUENCE's
  // loop steps down to 253, which neither record holds.
  switch (field.type) {
    case storage::FieldType::ULong:
      return std::numeric_limits<std::uint32_t>::max();
    case storage::FieldType::Short:
      return std::numeric_limits<std::int16_t>::max();
    case storage::FieldType::Byte:
      return std::numeric_limits<std::uint8_t>::max();
    default:
      return std::numeric_limits<std::int32_t>::max();
  }
}

bool SameField(const storage::FieldDef& field, const char* a, const char* b) {
  return std::memcmp(a + field.offset, b + field.offset, FieldBytes(field)) == 0;
}

// Keeps the answer within a byte and nonzero: a code of 300, or a negative one, becomes
// kDriverError.
std::uint8_t Failure(int code) {
  return static_cast<std::uint8_t>(code > 0 && code < 256 ? code : storage::kDriverError);
}

}  // namespace

std::uint8_t ZQTDFILEMANAGER::SEQUENCE(short direction, const storage::KeyDef& key) {
  // Every component must name a field of the table, or the key is refused before the buffer or the
  // file state is touched.
  if (key.components.empty()) return Failure(storage::kBadKey);
  const storage::TableDef& table = def();
  std::vector<const storage::FieldDef*> fields;
  for (const storage::KeyComponent& component : key.components) {
    const int at = table.FieldIndex(component.field);
    if (at < 0) return Failure(storage::kBadKey);
    fields.push_back(&table.fields[static_cast<std::size_t>(at)]);
  }
  const storage::FieldDef& last = *fields.back();
  char* buffer = static_cast<char*>(table.buffer());
  // The caller's record, copied so it can be put back in the buffer whenever the move fails.
  const std::vector<char> asked(buffer, buffer + table.record_size);
  const storage::FileState saved = SaveFile();
  const auto give_up = [&](int code) {
    RestoreFile(saved);
    return Failure(code);
  };

  // The record itself: the walk from its key values reads it first, unless it is not stored.
  if (const int code = SetFromBuffer(key); code != 0) return give_up(code);
  if (const int code = TryNext(); code != 0) return give_up(code);
  // Every component read must equal the caller's, so only the full key values find the record;
  // otherwise the answer is kRecordNotFound.
  for (const storage::FieldDef* field : fields) {
    if (!SameField(*field, buffer, asked.data())) return give_up(storage::kRecordNotFound);
  }
  const std::int64_t record_at = file().Position();
  const std::vector<char> record(buffer, buffer + table.record_size);

  // Its neighbour, which must belong to the same list.
  int read = direction == 1 ? TryPrevious() : TryNext();
  // Direction 1 steps backwards, any other value forwards; when the first step answers the record
  // itself, a second step reaches the real neighbour.
  if (read == 0 && file().Position() == record_at)
    read = direction == 1 ? TryPrevious() : TryNext();
  if (read != 0) return give_up(storage::kNoRecord);
  // All components but the last must match, so a swap never carries the record into another group;
  // no neighbour, or one outside the group, answers kNoRecord.
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
    if (!SameField(*fields[i], buffer, record.data())) return give_up(storage::kNoRecord);
  }
  const std::int64_t neighbour_at = file().Position();
  const std::int64_t record_value = ReadNumber(last, record.data());
  const std::int64_t neighbour_value = ReadNumber(last, buffer);
  std::int64_t parking = TopOfRange(last);
  while (parking == record_value || parking == neighbour_value) --parking;

  // The three writes and the commit form one transaction; when it cannot start, the caller's
  // record goes back into the buffer.
  if (const int code = storage::LOGOUT(1); code != 0) {
    std::memcpy(buffer, asked.data(), asked.size());
    return give_up(code);
  }
  // The writes report nothing while the transaction holds the file: a failure is reported
  // once it has been rolled back, so no message box waits with the write lock taken.
  const auto write = [&](std::int64_t position, std::int64_t value) {
    if (const int code = file().GetPosition(position); code != 0) return code;
    WriteNumber(last, buffer, value);
    return TryUpdate();
  };
  // The neighbour moves to the parking value first, so no two records share a key between writes.
  // Example: record 5, neighbour 4 gives neighbour 4 to parking, record 5 to 4, then neighbour to
  // 5.
  int code = write(neighbour_at, parking);
  if (code == 0) code = write(record_at, neighbour_value);
  if (code == 0) code = write(neighbour_at, record_value);
  if (code == 0) code = storage::COMMIT();
  if (code != 0) {
    // The clashing key is read before the rollback; its description names it in the duplicate-key
    // message, and the name is empty when none is known.
    const storage::KeyDef* duplicate = file().DuplicateKey();
    storage::ROLLBACK();
    RestoreFile(saved);
    std::memcpy(buffer, asked.data(), asked.size());
    if (code == storage::kDuplicateKey) {
      Report(FileMessage::DuplicateKey, code, duplicate != nullptr ? duplicate->description : "");
    } else {
      Report(FileMessage::UpdateFailed, code);
    }
    return Failure(code);
  }
  // The moved record as stored, in place of the one asked for.
  std::vector<char> moved = record;
  // The caller gets back the record with the neighbour's old value, as it now stands in the file.
  WriteNumber(last, moved.data(), neighbour_value);
  RestoreFile(saved);
  std::memcpy(buffer, moved.data(), moved.size());
  return 0;
}

}  // namespace vx
