// The server backend's table and its per-thread state, shared by the backend's two files:
// server_table.cpp (opening and making the table, its walk and reads, its change token) and
// server_table_writes.cpp (adding, changing and removing records, the record count, streams and
// auto-numbering). Nothing else includes it; the rest of the engine makes one through
// MakeServerTable (server_table.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/storage/file.h"
#include "runtime/storage/key_fields.h"
#include "runtime/storage/per_thread.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/server_connection.h"
#include "runtime/storage/server_table.h"
#include "runtime/storage/sql_text.h"
#include "runtime/storage/table_backend.h"
#include "runtime/storage/walk_state.h"

namespace vx::storage::server_backend {

// A text as a case-insensitive key compares it: ASCII letters in lower case.
inline std::string Folded(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct TableState : WalkState {
  bool open = false;
  bool read_only = false;
  bool streaming = false;
  std::string name;   // stored name as resolved
  std::string table;  // quoted server table
  std::string raw_table;
  std::atomic<std::uint64_t>* generation = nullptr;

  // The walk queries by key, direction, bound, equality filter (an index into filters) and
  // batch size.
  struct Walk {
    std::string sql;
    PreparedSlot prepared;
  };
  std::map<std::tuple<int, bool, bool, int, std::size_t>, Walk> walks;
  // GET by each key (its index), and by position (the last one), made at their first use.
  std::vector<Walk> gets;
  // GetEach by key and field.
  std::map<std::pair<int, int>, Walk> eaches;
  // The rows read ahead, as the server sent them: each is decoded into the buffer when the walk
  // steps to it, so that a read holds the bytes the rows take rather than whole records.
  ServerResult ahead_rows;
  std::size_t row_bytes = 0;  // what a row of the last read took, on average
  // OthersChangeToken: the connection (its serial) that looked whether the table tells of
  // its commits, and what it found.
  std::uint64_t watched = 0;
  bool tells = false;
};

class ServerTable final : public TableBackend {
 public:
  ServerTable(ServerTableHome& store, const File& file)
      : store_(store), file_(file), def_(file.def()) {
    for (const KeyDef& key : def_.keys) {
      comps_.push_back(KeyComponents(def_, key));
      optional_.push_back(OptionalKeyCondition(def_, key));
    }
  }

  std::string Name() const override {
    const TableState& s = state_.get();
    return s.name.empty() ? def_.StoredName() : s.name;
  }
  bool IsOpen() const override { return state_.get().open; }
  bool ReadOnly() const override { return state_.get().open && state_.get().read_only; }
  int Open(int mode) override;
  int Create() override;
  int Close() override;
  int Set(int key) override { return StartWalk(key, kStart); }
  int SetFromBuffer(int key) override;
  int SetEqual(int key, const std::vector<int>& fields) override;
  int Next() override { return Step(+1); }
  void ExpectRows(std::size_t rows) override { state_.get().expect = rows; }
  int Previous() override { return Step(-1); }
  int Get(int key) override;
  int GetPosition(std::int64_t position) override;
  int GetEach(const File& file, int key, int field, const std::vector<std::int64_t>& values,
              const std::function<void()>& each) override;
  std::int64_t Position() const override { return state_.get().open ? state_.get().current : 0; }
  int Reset(int key, std::int64_t position) override;
  int Add() override;
  int Put() override;
  int Delete() override;
  std::int64_t Records() override;
  int Stream() override;
  int Flush() override;
  int Build() override;
  int Empty() override;
  int AutoNumber(int key) override;
  int DuplicateKey() const override { return state_.get().duplicate_key; }
  FileState GetState() const override;
  void RestoreState(const FileState& state) override;
  std::uint64_t OthersChangeToken() override;

 private:
  ServerConnection& Conn() const;
  char* Buffer() const { return static_cast<char*>(def_.buffer()); }
  const FieldDef& Field(int f) const { return def_.fields[static_cast<std::size_t>(f)]; }
  const KeyDef& Key(int k) const { return def_.keys[static_cast<std::size_t>(k)]; }

  std::string Expr(int field, bool case_sensitive) const {
    const FieldDef& f = Field(field);
    return IsText(f.type) && !case_sensitive ? "lower(" + Quote(f.name) + ")" : Quote(f.name);
  }
  std::string Value(int field, const char* record, bool case_sensitive) const {
    const FieldDef& f = Field(field);
    if (!IsText(f.type)) return std::to_string(FieldInteger(f, record));
    return case_sensitive ? FieldText(f, record) : Folded(FieldText(f, record));
  }
  std::string Structure() const {
    std::string out;
    for (const FieldDef& f : def_.fields) out += f.name + " " + ColumnType(f) + ";";
    return out;
  }
  std::string IndexSql(const TableState& s, int k) const;
  std::string KeysSql(const TableState& s) const {
    std::string out;
    for (std::size_t k = 0; k < def_.keys.size(); ++k)
      out += IndexSql(s, static_cast<int>(k)) + ";";
    return out;
  }
  std::string Select(const TableState& s) const {
    std::string cols = "SELECT vx_pos";
    for (const FieldDef& f : def_.fields) cols += ", " + Quote(f.name);
    return cols + " FROM " + s.table;
  }
  std::string KeyWhere(int k, int first_param) const;
  TableState::Walk& WalkSql(TableState& s, bool back, bool bounded);
  // The GET by key `key` (-1: by position), its text made once per open.
  TableState::Walk& GetSql(TableState& s, int key) const {
    if (s.gets.empty()) s.gets.resize(def_.keys.size() + 1);
    TableState::Walk& get = s.gets[key < 0 ? def_.keys.size() : static_cast<std::size_t>(key)];
    if (get.sql.empty()) {
      get.sql = Select(s) + (key < 0 ? std::string(" WHERE vx_pos = $1")
                                     : " WHERE " + KeyWhere(key, 1) + " ORDER BY vx_pos LIMIT 1");
    }
    return get;
  }
  void ReadRow(const ServerResult& r, int row, char* record, std::int64_t* id) const;
  void Resolve(TableState& s) const;
  int StartWalk(int key, int anchor);
  int Step(int dir);
  int ReadAhead(TableState& s, int dir);
  int TakeRow(TableState& s, const ServerResult& r);
  int Write(TableState& s, const std::string& sql, const std::vector<std::string>& params,
            std::int64_t except_id, ServerResult* out, bool guarded);
  int FindDuplicateKey(TableState& s, std::int64_t except_id);
  int Ddl(TableState& s, const std::string& sql);

  ServerTableHome& store_;
  const File& file_;
  const TableDef& def_;
  std::vector<std::vector<int>> comps_;
  std::vector<std::string> optional_;
  PerThread<TableState> state_;
};

}  // namespace vx::storage::server_backend
