// The SQL quotes every writer of SQL uses: a name and a text holding quotes of either kind come
// back from a real SQLite database as they went in, and the texts are what SQL expects.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "runtime/storage/sql_text.h"

namespace vx::test {
namespace {

using storage::Literal;
using storage::Quote;

TEST(StorageSqlText, QuotesDoubleTheirOwnQuoteOnly) {
  struct Case {
    const char* text;
    const char* as_name;
    const char* as_literal;
  };
  const Case cases[] = {
      {"SCHEDULE", "\"SCHEDULE\"", "'SCHEDULE'"},
      {"", "\"\"", "''"},
      {"O'Brien", "\"O'Brien\"", "'O''Brien'"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "'say \"hi\"'"},
      {"SCHEDULE!KEYID", "\"SCHEDULE!KEYID\"", "'SCHEDULE!KEYID'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quote(c.text), c.as_name) << c.text;
    EXPECT_EQ(Literal(c.text), c.as_literal) << c.text;
  }
}

TEST(StorageSqlText, ANameAndATextWithQuotesComeBackFromSqliteAsTheyWentIn) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  const std::string table = "it's a \"table\"";
  const std::string value = "O'Brien said \"no\"; DROP TABLE x";
  const std::string sql = "CREATE TABLE " + Quote(table) + " (" + Quote("the \"field\"") +
                          " TEXT); INSERT INTO " + Quote(table) + " VALUES (" + Literal(value) +
                          ")";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_stmt* stmt = nullptr;
  const std::string plain = "SELECT " + Quote("the \"field\"") + " FROM " + Quote(table);
  ASSERT_EQ(sqlite3_prepare_v2(db, plain.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), value);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace
}  // namespace vx::test
