/*
 * Makes a standalone copy of a table's SQLite data file with chosen text fields emptied.
 * CopyDataFileBlanking snapshots the source with VACUUM INTO through a read-only connection,
 * reopens the copy read/write, and blanks each listed field, in every row or only in rows whose
 * where_field matches a value without regard to case. It then switches the copy to a rollback
 * journal and vacuums it. Open, HasTable and TableOf are helpers: TableOf gives the table's name
 * inside the file from its stored name.
 */
#include "runtime/storage/data_file_copy.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <system_error>

#include "runtime/storage/sql_text.h"
#include "runtime/storage/stored_name.h"

namespace vx::storage {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// SQLite may hand back a handle even when the open fails; the handle is owned by the pointer
// first, so reset() closes it and the caller sees only null.
Connection Open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Connection out(db, sqlite3_close);
  if (rc != SQLITE_OK) out.reset();
  return out;
}

// Any failure to prepare the query reads as "no such table".
bool HasTable(sqlite3* db, const std::string& table) {
  sqlite3_stmt* stmt = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1", -1,
                         &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    found = sqlite3_step(stmt) == SQLITE_ROW;
  }
  sqlite3_finalize(stmt);
  return found;
}

std::string TableOf(const TableDef& def) {
  const StoredName stored = ParseStoredName(def.StoredName(), def.driver);
  // A stored name with no table part is looked up as the table named UNNAMED.
  return stored.table.empty() ? "UNNAMED" : stored.table;
}

}  // namespace

bool CopyDataFileBlanking(const TableDef& table, const std::filesystem::path& target,
                          const std::vector<BlankedFields>& blanked) {
  const StoredName stored = ParseStoredName(table.StoredName(), table.driver);
  const std::string source = ResolveOnDisk(stored.path);
  std::error_code ec;
  if (!std::filesystem::exists(source, ec)) return false;
  // A file left at the target is removed first, since VACUUM INTO will not write over an existing
  // non-empty file.
  std::filesystem::remove(target, ec);
  {
    // VACUUM INTO writes one consistent snapshot, the write-ahead log included.
    Connection from = Open(source, SQLITE_OPEN_READONLY);
    if (!from) return false;
    // Lets the snapshot wait up to 10 seconds for a writer's lock instead of failing at once.
    sqlite3_busy_timeout(from.get(), 10000);
    const std::string sql = "VACUUM INTO " + Literal(target.string());
    if (sqlite3_exec(from.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  }
  ::chmod(target.c_str(), 0600);
  Connection copy = Open(target.string(), SQLITE_OPEN_READWRITE);
  if (!copy) return false;
  // Emptied texts must not linger in the file's free pages either.
  sqlite3_exec(copy.get(), "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
  for (const BlankedFields& b : blanked) {
    const std::string name = TableOf(*b.table);
    // A table the copy does not hold is skipped rather than failing the whole copy.
    if (!HasTable(copy.get(), name)) continue;
    for (const std::string& field : b.fields) {
      std::string sql = "UPDATE " + Quote(name) + " SET " + Quote(field) + " = ''";
      if (!b.where_field.empty()) {
        sql +=
            " WHERE " + Quote(b.where_field) + " = " + Literal(b.where_value) + " COLLATE NOCASE";
      }
      if (sqlite3_exec(copy.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        copy.reset();
        std::filesystem::remove(target, ec);  // never hand out a copy that still holds them
        return false;
      }
    }
  }
  // The copy must be whole in itself (no journal beside it) and compact.
  return sqlite3_exec(copy.get(), "PRAGMA journal_mode = DELETE; VACUUM", nullptr, nullptr,
                      nullptr) == SQLITE_OK;
}

}  // namespace vx::storage
