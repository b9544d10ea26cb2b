#include "runtime/storage/server_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "runtime/storage/error_result.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/file.h"
#include "runtime/storage/logout_depth.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/server_store.h"
#include "runtime/storage/server_table_class.h"
#include "runtime/storage/sql_text.h"
#include "runtime/storage/stored_name.h"
#include "runtime/storage/walk_state.h"

namespace vx::storage {

namespace {

// The server cuts names at 63 bytes; a longer one keeps its start and a hash of the whole, so
// that two long names never become one.
std::string Identifier(const std::string& name) {
  if (name.size() <= 63) return name;
  char hash[20];
  std::snprintf(hash, sizeof hash, "~%016zx", std::hash<std::string>{}(name));
  return name.substr(0, 63 - std::strlen(hash)) + hash;
}

std::string ServerColumnType(const FieldDef& field) {
  return IsText(field.type) ? "text COLLATE \"C\" NOT NULL" : "bigint NOT NULL";
}

const char* kCatalog =
    "CREATE TABLE IF NOT EXISTS vx_tables (name text PRIMARY KEY, structure text NOT NULL, "
    "keys text NOT NULL);CREATE TABLE IF NOT EXISTS vx_claims (name text PRIMARY KEY, "
    "claimed timestamptz NOT NULL DEFAULT now())";

constexpr std::int64_t kCreateLock = 0x5658393743524541;  // "VX97CREA"

}  // namespace

namespace server_backend {

ServerConnection& ServerTable::Conn() const { return store_.Thread(); }

void ServerTable::Resolve(TableState& s) const {
  s.name = def_.StoredName();
  s.raw_table = Identifier(ServerTableName(s.name));
  s.table = Quote(s.raw_table);
  s.generation = store_.Generation(s.raw_table);
  s.walks.clear();
  s.gets.clear();
  s.eaches.clear();
}

std::string ServerTable::IndexSql(const TableState& s, int k) const {
  const KeyDef& key = Key(k);
  std::string sql = key.kind == KeyKind::Duplicates ? "CREATE INDEX " : "CREATE UNIQUE INDEX ";
  sql += Quote(Identifier(s.raw_table + "!" + key.name)) + " ON " + s.table + " (";
  const std::vector<int>& comps = comps_[static_cast<std::size_t>(k)];
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i) sql += ", ";
    sql += Expr(comps[i], key.case_sensitive);
    if (key.components[i].descending) sql += " DESC";
  }
  // Records with equal values of a key are walked in the order they were added.
  if (key.kind == KeyKind::Duplicates) sql += ", vx_pos";
  sql += ")";
  if (!optional_[static_cast<std::size_t>(k)].empty())
    sql += " WHERE " + optional_[static_cast<std::size_t>(k)];
  return sql;
}

std::string ServerTable::KeyWhere(int k, int first_param) const {
  const KeyDef& key = Key(k);
  std::string sql;
  int param = first_param;
  for (int f : comps_[static_cast<std::size_t>(k)]) {
    if (!sql.empty()) sql += " AND ";
    sql += Expr(f, key.case_sensitive) + " = $" + std::to_string(param++);
  }
  if (!optional_[static_cast<std::size_t>(k)].empty())
    sql += " AND " + optional_[static_cast<std::size_t>(k)];
  return sql;
}

void ServerTable::ReadRow(const ServerResult& r, int row, char* record, std::int64_t* id) const {
  *id = std::strtoll(r.value(row, 0), nullptr, 10);
  for (std::size_t i = 0; i < def_.fields.size(); ++i) {
    const FieldDef& f = def_.fields[i];
    const int column = static_cast<int>(i) + 1;
    if (IsText(f.type)) {
      SetFieldText(
          f, record,
          std::string_view(r.value(row, column), static_cast<std::size_t>(r.length(row, column))));
    } else {
      SetFieldInteger(f, record, std::strtoll(r.value(row, column), nullptr, 10));
    }
  }
}

int ServerTable::Open(int mode) {
  TableState& s = state_.get();
  if (s.open) return Code(kAlreadyOpen, s.name);
  TableState fresh;
  Resolve(fresh);
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(fresh.name); code != kNoError) return code;
  ServerResult r = conn.Run("SELECT structure, keys FROM vx_tables WHERE name = $1",
                            {fresh.raw_table}, fresh.name);
  if (!r.ok()) return r.state() == "42P01" ? Code(kFileNotFound, fresh.name) : ERRORCODE();
  if (r.rows() == 0) return Code(kFileNotFound, fresh.name);
  if (Structure() != r.value(0, 0)) return Code(kBadStructure, fresh.name);
  if (KeysSql(fresh) != r.value(0, 1)) return Code(kBadKey, fresh.name);
  fresh.open = true;
  fresh.read_only = (mode & 0x0f) == 0;
  s = std::move(fresh);
  return Ok();
}

int ServerTable::Ddl(TableState& s, const std::string& sql) {
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(s.name); code != kNoError) return code;
  // Several statements in one request are one transaction of their own outside a LOGOUT.
  if (const int code = conn.RunCommand(sql.c_str(), s.name); code != kNoError) {
    if (conn.in_transaction()) conn.Rollback();
    return code;
  }
  s.generation->fetch_add(1, std::memory_order_acq_rel);
  return Ok();
}

int ServerTable::Create() {
  TableState work;
  Resolve(work);
  // Programs making tables at once (a team's first start) take turns: the catalog's and the
  // table's names would otherwise clash on the server.
  std::string sql = "SELECT pg_advisory_xact_lock(" + std::to_string(kCreateLock) + ");" +
                    kCatalog + ";DROP TABLE IF EXISTS " + work.table + ";CREATE TABLE " +
                    work.table + " (vx_pos bigserial PRIMARY KEY";
  for (const FieldDef& f : def_.fields) sql += ", " + Quote(f.name) + " " + ServerColumnType(f);
  sql += ")";
  for (std::size_t k = 0; k < def_.keys.size(); ++k)
    sql += ";" + IndexSql(work, static_cast<int>(k));
  sql += ";INSERT INTO vx_tables VALUES (" + Literal(work.raw_table) + ", " + Literal(Structure()) +
         ", " + Literal(KeysSql(work)) +
         ") ON CONFLICT (name) DO UPDATE SET structure = excluded.structure, keys = excluded.keys";
  // The tables belong to the database's owner, a role every member of the team is granted,
  // so that each person's own log-in reaches the tables whoever made them first.
  sql +=
      ";DO $$ DECLARE owner name := (SELECT pg_get_userbyid(datdba) FROM pg_database WHERE "
      "datname = current_database()); BEGIN IF pg_has_role(owner, 'MEMBER') THEN EXECUTE "
      "format('ALTER TABLE vx_tables OWNER TO %I', owner); EXECUTE format('ALTER TABLE "
      "vx_claims OWNER TO %I', owner); EXECUTE format('ALTER TABLE %I "
      "OWNER TO %I', " +
      Literal(work.raw_table) + ", owner); END IF; END $$";
  return Ddl(work, sql);
}

int ServerTable::Build() {
  TableState work;
  Resolve(work);
  std::string sql;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    sql += "DROP INDEX IF EXISTS " + Quote(Identifier(work.raw_table + "!" + def_.keys[k].name)) +
           ";" + IndexSql(work, static_cast<int>(k)) + ";";
  }
  sql += "UPDATE vx_tables SET keys = " + Literal(KeysSql(work)) +
         " WHERE name = " + Literal(work.raw_table);
  return Ddl(work, sql);
}

int ServerTable::Close() {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  int code = kNoError;
  if (s.streaming) code = Conn().RemoveStreamer(s.name);
  s = TableState{};
  return code == kNoError ? Ok() : code;
}

int ServerTable::StartWalk(int key, int anchor) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  s.key = key;
  s.anchor = anchor;
  s.anchor_id = 0;
  s.UseFilter({});
  s.ahead_ids.clear();
  s.ahead_pos = 0;
  if (anchor == kValues) s.anchor_record.assign(Buffer(), Buffer() + def_.record_size);
  return Ok();
}

int ServerTable::SetFromBuffer(int key) { return StartWalk(key, kValues); }

int ServerTable::SetEqual(int key, const std::vector<int>& fields) {
  if (const int code = StartWalk(key, kStart); code != kNoError) return code;
  TableState& s = state_.get();
  s.UseFilter(fields);
  s.equal_record.assign(Buffer(), Buffer() + def_.record_size);
  return Ok();
}

// The walk's query: rows after the bound (the anchor's key values and id) in key order, each
// key component in its direction and the position last. A key whose components all ascend
// compares one row value, which the server answers from the index; any other compares level
// by level (equal up to a component, beyond at it). The batch size is written into the query
// rather than passed: the server plans a LIMIT it cannot see as a tenth of the table, judges
// that plan dearer than one made for the values, and so plans the query again at every run.
// Batch sizes are few (1, the largest batch for the rows' size, a power of two, and the sizes
// callers said they will read), so are the queries.
TableState::Walk& ServerTable::WalkSql(TableState& s, bool back, bool bounded) {
  auto slot = s.walks.try_emplace({s.key, back, bounded, s.filter, s.batch});
  TableState::Walk& walk = slot.first->second;
  if (!slot.second) return walk;
  std::string& sql = walk.sql;
  static const std::vector<int> kNone;
  const std::vector<int>& comps = s.key < 0 ? kNone : comps_[static_cast<std::size_t>(s.key)];
  const bool case_sensitive = s.key < 0 || Key(s.key).case_sensitive;
  const int n = static_cast<int>(comps.size());
  std::vector<std::string> exprs;
  std::vector<bool> up;  // each component's direction in this read
  bool all_up = true;
  for (int i = 0; i < n; ++i) {
    exprs.push_back(Expr(comps[static_cast<std::size_t>(i)], case_sensitive));
    up.push_back(Key(s.key).components[static_cast<std::size_t>(i)].descending == back);
    if (Key(s.key).components[static_cast<std::size_t>(i)].descending) all_up = false;
  }
  exprs.push_back("vx_pos");
  up.push_back(!back);
  std::vector<std::string> where;
  int param = 1;
  if (bounded) {
    if (all_up) {
      std::string cols, marks;
      for (int i = 0; i <= n; ++i) {
        cols += (i ? ", " : "") + exprs[static_cast<std::size_t>(i)];
        marks += (i ? ", $" : "$") + std::to_string(i + 1);
      }
      where.push_back(n == 0 ? "vx_pos " + std::string(back ? "< $1" : "> $1")
                             : "(" + cols + ") " + (back ? "< (" : "> (") + marks + ")");
    } else {
      std::string any;
      for (int level = 0; level <= n; ++level) {
        std::string term;
        for (int i = 0; i < level; ++i)
          term += exprs[static_cast<std::size_t>(i)] + " = $" + std::to_string(i + 1) + " AND ";
        term += exprs[static_cast<std::size_t>(level)] +
                (up[static_cast<std::size_t>(level)] ? " > $" : " < $") + std::to_string(level + 1);
        any += (level ? " OR (" : "(") + term + ")";
      }
      where.push_back("(" + any + ")");
    }
    param = n + 2;
  }
  if (s.key >= 0 && !optional_[static_cast<std::size_t>(s.key)].empty())
    where.push_back(optional_[static_cast<std::size_t>(s.key)]);
  for (int f : s.equal_fields)
    where.push_back(Expr(f, case_sensitive) + " = $" + std::to_string(param++));
  sql = Select(s);
  for (std::size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
  sql += " ORDER BY ";
  for (int i = 0; i <= n; ++i)
    sql += std::string(i ? ", " : "") + exprs[static_cast<std::size_t>(i)] +
           (up[static_cast<std::size_t>(i)] ? "" : " DESC");
  sql += " LIMIT " + std::to_string(s.batch);
  return walk;
}

int ServerTable::ReadAhead(TableState& s, int dir) {
  const bool back = dir < 0;
  const bool bounded = s.anchor != kStart;
  std::vector<std::string> params;
  const bool case_sensitive = s.key < 0 || Key(s.key).case_sensitive;
  if (bounded) {
    if (s.key >= 0) {
      for (int f : comps_[static_cast<std::size_t>(s.key)])
        params.push_back(Value(f, s.anchor_record.data(), case_sensitive));
    }
    std::int64_t id = s.anchor_id;
    if (s.anchor == kValues)
      id = back ? std::numeric_limits<std::int64_t>::max()
                : std::numeric_limits<std::int64_t>::min();
    if (s.anchor == kAtRecord) id = back ? s.anchor_id + 1 : s.anchor_id - 1;
    params.push_back(std::to_string(id));
  }
  for (int f : s.equal_fields) params.push_back(Value(f, s.equal_record.data(), case_sensitive));
  ServerConnection& conn = Conn();
  TableState::Walk& walk = WalkSql(s, back, bounded);
  ServerResult r = conn.Run(walk.sql, params, s.name, false, &walk.prepared);
  if (!r.ok()) return ERRORCODE();
  const int rows = r.rows();
  s.ahead_to_end = static_cast<std::size_t>(rows) < s.batch;
  // What the rows take as libpq holds them: their values and a pointer and length for each.
  std::size_t bytes = 0;
  const int columns = static_cast<int>(def_.fields.size()) + 1;
  for (int i = 0; i < rows; ++i) {
    s.ahead_ids.push_back(std::strtoll(r.value(i, 0), nullptr, 10));
    for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(r.length(i, c)) + 17;
  }
  if (rows > 0) s.row_bytes = bytes / static_cast<std::size_t>(rows);
  s.ahead_rows = std::move(r);
  return kNoError;
}

int ServerTable::Step(int dir) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  if (s.anchor == (dir > 0 ? kPastEndForward : kPastEndBackward)) return Code(kNoRecord, s.name);
  if (s.anchor == kPastEndForward || s.anchor == kPastEndBackward) {
    s.anchor = kStart;
    s.ahead_ids.clear();
    s.ahead_pos = 0;
  }
  const std::uint64_t generation = s.generation->load(std::memory_order_acquire);
  const bool have_ahead =
      s.ahead_pos < s.ahead_ids.size() && s.ahead_dir == dir && s.ahead_generation == generation;
  if (!have_ahead && s.SeenToEnd(dir, generation)) {
    s.PastEnd(dir);
    return Code(kNoRecord, s.name);
  }
  if (!have_ahead) {
    if (const int code = Conn().BeforeUse(s.name); code != kNoError) return code;
    // A walk that starts, turns or follows a write reads one row (a GET-like first read needs
    // no more), or as many as the caller said it will read; one that goes on reads the largest
    // batch its rows' size allows, since each read costs a round trip.
    s.StartBatch(dir, generation, s.row_bytes ? s.row_bytes : def_.record_size, true);
    if (const int code = ReadAhead(s, dir); code != kNoError) return code;
    if (s.ahead_ids.empty()) {
      s.PastEnd(dir);
      return Code(kNoRecord, s.name);
    }
  }
  std::int64_t id = 0;
  ReadRow(s.ahead_rows, static_cast<int>(s.ahead_pos), Buffer(), &id);
  s.TakeCurrent(def_, id);
  // The rows taken, what they hold goes: a list's read may have been large.
  if (++s.ahead_pos == s.ahead_ids.size()) s.ahead_rows = ServerResult();
  return Ok();
}

int ServerTable::TakeRow(TableState& s, const ServerResult& r) {
  if (!r.ok()) return ERRORCODE();
  if (r.rows() == 0) {
    s.current = 0;
    return Code(kRecordNotFound, s.name);
  }
  std::int64_t id = 0;
  ReadRow(r, 0, Buffer(), &id);
  s.TakeCurrent(def_, id);
  s.ahead_ids.clear();
  s.ahead_pos = 0;
  return Ok();
}

int ServerTable::Get(int key) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(s.name); code != kNoError) return code;
  std::vector<std::string> params;
  for (int f : comps_[static_cast<std::size_t>(key)])
    params.push_back(Value(f, Buffer(), Key(key).case_sensitive));
  TableState::Walk& get = GetSql(s, key);
  return TakeRow(s, conn.Run(get.sql, params, s.name, false, &get.prepared));
}

int ServerTable::GetPosition(std::int64_t position) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(s.name); code != kNoError) return code;
  TableState::Walk& get = GetSql(s, -1);
  return TakeRow(s, conn.Run(get.sql, {std::to_string(position)}, s.name, false, &get.prepared));
}

// One request for every value: the key's other components equal the buffer's, the field one
// of the values, passed as one array.
int ServerTable::GetEach(const File&, int key, int field, const std::vector<std::int64_t>& values,
                         const std::function<void()>& each) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  if (values.empty()) return Ok();
  ServerConnection& conn = Conn();
  if (const int code = conn.BeforeUse(s.name); code != kNoError) return code;
  const KeyDef& k = Key(key);
  std::vector<std::string> params;
  std::string where;
  for (int f : comps_[static_cast<std::size_t>(key)]) {
    if (f == field) continue;
    params.push_back(Value(f, Buffer(), k.case_sensitive));
    where += Expr(f, k.case_sensitive) + " = $" + std::to_string(params.size()) + " AND ";
  }
  std::string list = "{";
  for (std::size_t i = 0; i < values.size(); ++i)
    list += (i ? "," : "") + std::to_string(values[i]);
  params.push_back(list + "}");
  TableState::Walk& get = s.eaches[{key, field}];
  if (get.sql.empty()) {
    get.sql = Select(s) + " WHERE " + where + Quote(Field(field).name) + " = ANY($" +
              std::to_string(params.size()) + "::bigint[])";
    if (!optional_[static_cast<std::size_t>(key)].empty())
      get.sql += " AND " + optional_[static_cast<std::size_t>(key)];
    get.sql += " ORDER BY " + Quote(Field(field).name) + ", vx_pos";
  }
  const ServerResult r = conn.Run(get.sql, params, s.name, false, &get.prepared);
  if (!r.ok()) return ERRORCODE();
  for (int i = 0; i < r.rows(); ++i) {
    std::int64_t id = 0;
    ReadRow(r, i, Buffer(), &id);
    s.TakeCurrent(def_, id);
    s.ahead_ids.clear();
    s.ahead_pos = 0;
    each();
  }
  return Ok();
}

int ServerTable::Reset(int key, std::int64_t position) {
  TableState& s = state_.get();
  if (!s.open) return Code(kNotOpen, Name());
  const std::vector<char> buffer(Buffer(), Buffer() + def_.record_size);
  if (const int code = GetPosition(position); code != kNoError) return code;
  s.key = key;
  s.UseFilter({});
  s.anchor = kAtRecord;
  std::memcpy(Buffer(), buffer.data(), buffer.size());
  return Ok();
}

// Counts the notices of the table's trigger (ChangeNoticeSql) that other sessions' commits sent
// to the thread's connection, which listens from the first call on each connection made. The
// token carries the connection's serial, so that a connection made again (which missed what
// was committed while there was none) gives a token unlike every earlier one.
std::uint64_t ServerTable::OthersChangeToken() {
  TableState& s = state_.get();
  if (!s.open) return 0;
  ServerConnection& conn = Conn();
  // Notices wait on the server while the session is in a transaction.
  if (!conn.live() || conn.in_transaction() || InLogout()) return 0;
  if (s.watched != conn.serial()) {
    // Once per connection made: the thread's error stays what it was, whatever the look finds.
    const int code = ERRORCODE(), driver_code = FILEERRORCODE();
    const std::string file = ERRORFILE(), driver_text = FILEERROR();
    s.watched = conn.serial();
    s.tells = false;
    if (conn.Listen(kChangeChannel, s.name)) {
      const ServerResult r = conn.Run(
          "SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass($1) AND tgname = $2 AND "
          "tgenabled <> 'D'",
          {s.table, kChangeChannel}, s.name);
      s.tells = r.ok() && r.rows() == 1 && std::strcmp(r.value(0, 0), "0") != 0;
    }
    SetError(code, file, driver_code, driver_text);
  }
  if (!s.tells) return 0;
  const std::uint64_t notices = conn.NoticesFromOthers(s.raw_table);
  if (!conn.live() || conn.serial() != s.watched) return 0;
  return (s.watched << 32) ^ notices;
}

FileState ServerTable::GetState() const { return state_.get().Save(def_); }

void ServerTable::RestoreState(const FileState& st) { state_.get().Restore(st, def_); }

}  // namespace server_backend

using server_backend::ServerTable;

std::string ChangeNoticeSql(const TableDef& def) {
  const std::string channel = kChangeChannel;
  const std::string table = Quote(Identifier(ServerTableName(def.StoredName())));
  return "CREATE OR REPLACE FUNCTION " + channel +
         "() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_notify(" + Literal(channel) +
         ", TG_TABLE_NAME); RETURN NULL; END$$;DROP TRIGGER IF EXISTS " + channel + " ON " + table +
         ";CREATE TRIGGER " + channel + " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
         table + " FOR EACH STATEMENT EXECUTE FUNCTION " + channel + "()";
}

std::unique_ptr<TableBackend> MakeServerTable(ServerTableHome& home, const File& file) {
  return std::make_unique<ServerTable>(home, file);
}

}  // namespace vx::storage
