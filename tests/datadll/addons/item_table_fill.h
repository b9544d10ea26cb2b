// Fills a scratch table of items (runtime/storage_fixture.h) for the add-on tests: the file is
// made anew and each record inserted through its file manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/file_manager.h"
#include "runtime/storage_fixture.h"

namespace vx::test {

struct ItemRec {
  int id, flag, small;
  const char* name;
};

inline void FillItems(const TableDef& def, FileManager& file, Item& buffer,
                      const std::vector<ItemRec>& recs) {
  {
    File create(def);
    ASSERT_EQ(create.Create(), 0);
  }
  ASSERT_EQ(file.Open(), 0);
  for (const ItemRec& r : recs) {
    buffer = Item{};
    buffer.Id = r.id;
    buffer.Flag = static_cast<std::uint8_t>(r.flag);
    buffer.Small = static_cast<std::int16_t>(r.small);
    buffer.Name = r.name;
    buffer.Amount = Decimal::FromUnits(0, 2);
    ASSERT_EQ(file.Insert(), 0);
  }
}

}  // namespace vx::test
