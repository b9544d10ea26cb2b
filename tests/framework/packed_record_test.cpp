// A record packed for keeping and unpacked again is the record it was, field for field, whatever
// the fields hold: text with and without trailing blanks, a full text, a C string, a memo,
// numbers at their limits and a decimal with its places; and it takes far less than the record
// when its texts are short.
#include "framework/packed_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/storage/record_codec.h"
#include "runtime/storage_fixture.h"

namespace vx {
namespace {

using test::Item;

TEST(PackedRecord, EveryFieldComesBackAsItWas) {
  const storage::TableDef def = test::MakeItemTable("packed\\!items");
  struct Case {
    const char* what;
    Item item;
  };
  const auto item = [](std::int32_t id, const char* name, std::uint8_t flag, std::int16_t small,
                       std::uint32_t big, const char* amount, const char* code,
                       const std::string& notes) {
    Item out{};
    out.Id = id;
    out.Name = name;
    out.Flag = flag;
    out.Small = small;
    out.Big = big;
    out.Amount = *Decimal::Parse(amount, 2);
    out.Code = code;
    out.Notes = notes;
    return out;
  };
  const std::vector<Case> cases = {
      {"empty", Item{}},
      {"short texts", item(7, "ann", 1, -3, 42, "12.50", "X1", "a note")},
      {"inner and leading blanks", item(-1, " a b", 0, 0, 0, "-0.01", " c", "  two  words")},
      {"full texts",
       item(std::numeric_limits<std::int32_t>::max(), "0123456789", 255,
            std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::uint32_t>::max(),
            "99999.99", "abcdefgh", std::string(100, 'm'))},
  };
  for (const Case& c : cases) {
    const std::string packed = PackRecord(def, &c.item);
    Item back{};
    back.Name = "stale";
    back.Notes = "stale notes";
    UnpackRecord(def, packed, &back);
    for (const storage::FieldDef& f : def.fields) {
      EXPECT_EQ(storage::FieldText(f, reinterpret_cast<const char*>(&back)),
                storage::FieldText(f, reinterpret_cast<const char*>(&c.item)))
          << c.what << ": " << f.name;
    }
  }
  const std::string packed = PackRecord(def, &cases[1].item);
  EXPECT_LT(packed.size(), sizeof(Item) / 2);
}

}  // namespace
}  // namespace vx
