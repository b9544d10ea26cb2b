// Data files damaged as a disk or a crash damages them, for tests of what the program then does:
// an index's page scribbled over, a file cut off, its header overwritten, another program's
// database, and an empty database of ours to stand where the program expects one.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/storage/data_file_check.h"

namespace vx::test {

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `sql` on the SQLite file at `path` outside the engine; answers SQLite's result.
inline int RunSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(path.c_str(), &db);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

// An empty database of ours: the place of a data folder's database that holds no table yet.
inline void MakeEmptyDatabase(const std::filesystem::path& path) {
  RunSql(path, "PRAGMA application_id=" + std::to_string(storage::kDataFileApplicationId));
}

// Overwrites the first page of index `index` (its b-tree header) with bytes no page holds, so
// every read through the index fails as "malformed" while the table's rows stay whole. The file
// must not be open, so that its write-ahead log has gone into it. Answers whether it was found.
inline bool DamageIndex(const std::filesystem::path& path, const std::string& index) {
  sqlite3* db = nullptr;
  long long root = 0, page_size = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    const std::string sql =
        "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
        "WHERE type = 'index' AND name = ?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, index.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) {
        root = sqlite3_column_int64(q, 0);
        page_size = sqlite3_column_int64(q, 1);
      }
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  if (root <= 1 || page_size == 0) return false;
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((root - 1) * page_size);
  const std::string garbage(16, '\xff');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  return static_cast<bool>(file);
}

// Exchanges the first pages of indexes `a` and `b` on disk, as a disk that wrote two pages to
// each other's places leaves them: each index then holds the other's entries, well formed, so a
// read through either finds records by the wrong values and a write that looks for a record's
// own entry does not find it. A root page leads to the rest of its index, so the two trade their
// whole trees. The file must not be open. Answers whether both were found and exchanged.
inline bool SwapIndexPages(const std::filesystem::path& path, const std::string& a,
                           const std::string& b) {
  sqlite3* db = nullptr;
  long long root_a = 0, root_b = 0, page_size = 0;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    const std::string sql =
        "SELECT (SELECT rootpage FROM sqlite_master WHERE type = 'index' AND name = ?1), "
        "(SELECT rootpage FROM sqlite_master WHERE type = 'index' AND name = ?2), "
        "(SELECT page_size FROM pragma_page_size)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, a.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(q, 2, b.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) {
        root_a = sqlite3_column_int64(q, 0);
        root_b = sqlite3_column_int64(q, 1);
        page_size = sqlite3_column_int64(q, 2);
      }
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  if (root_a <= 1 || root_b <= 1 || page_size == 0) return false;
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string page_a(static_cast<std::size_t>(page_size), '\0');
  std::string page_b(page_a);
  file.seekg((root_a - 1) * page_size);
  file.read(page_a.data(), page_size);
  file.seekg((root_b - 1) * page_size);
  file.read(page_b.data(), page_size);
  file.seekp((root_a - 1) * page_size);
  file.write(page_b.data(), page_size);
  file.seekp((root_b - 1) * page_size);
  file.write(page_a.data(), page_size);
  return static_cast<bool>(file);
}

// Overwrites `bytes` at `offset` of the file.
inline void Scribble(const std::filesystem::path& path, std::streamoff offset,
                     const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vx::test
