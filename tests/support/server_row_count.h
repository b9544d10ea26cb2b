// Counts the rows a database server answers the storage engine's statements with, in all and
// from one table, on every connection of the process while a ServerRowCount lives: every walk's
// batch and every fetch, each row sent once counting once, whichever thread asked; and the
// statements that answered with rows (reads). A row belongs to
// the table of the answer's first column (PQftable).
// It stands in for the statement runner of the engine's libpq table (storage::PqLibrary) and for
// the result reader that a statement's first run (prepared in the same round trip) goes
// through, so it must be made before the threads to be watched start and go after they end.
// One at a time.
#pragma once

#include <libpq-fe.h>

#include <atomic>

#include "runtime/storage/pq_library.h"
#include "tests/support/row_tally.h"

namespace vx::test {

class ServerRowCount : public RowTally<ServerRowCount> {
 public:
  // `table`: the server's number of the table (SELECT '"VX97!S"'::regclass::oid).
  explicit ServerRowCount(Oid table) {
    Table() = table;
    Clear();
    library_ = const_cast<storage::PqLibrary*>(storage::LoadPqLibrary());
    if (!library_) return;
    Real() = library_->exec_prepared;
    library_->exec_prepared = Counting;
    RealResult() = library_->get_result;
    library_->get_result = CountingResult;
  }
  ~ServerRowCount() {
    if (!library_) return;
    library_->exec_prepared = Real();
    library_->get_result = RealResult();
  }
  ServerRowCount(const ServerRowCount&) = delete;
  ServerRowCount& operator=(const ServerRowCount&) = delete;
  long reads() const { return Reads(); }
  void Clear() {
    RowTally::Clear();
    Reads() = 0;
  }

 private:
  using ExecPrepared = decltype(&PQexecPrepared);
  static Oid& Table() {
    static Oid table = 0;
    return table;
  }
  static ExecPrepared& Real() {
    static ExecPrepared real = nullptr;
    return real;
  }
  using GetResult = decltype(&PQgetResult);
  static GetResult& RealResult() {
    static GetResult real = nullptr;
    return real;
  }
  static std::atomic<long>& Reads() {
    static std::atomic<long> reads{0};
    return reads;
  }
  static void Tally(const PGresult* result) {
    if (!result || PQresultStatus(result) != PGRES_TUPLES_OK) return;
    ++Reads();
    AllRows() += PQntuples(result);
    if (PQnfields(result) > 0 && PQftable(result, 0) == Table()) Rows() += PQntuples(result);
  }
  static PGresult* CountingResult(PGconn* conn) {
    PGresult* result = RealResult()(conn);
    Tally(result);
    return result;
  }
  static PGresult* Counting(PGconn* conn, const char* statement, int count,
                            const char* const* values, const int* lengths, const int* formats,
                            int result_format) {
    PGresult* result = Real()(conn, statement, count, values, lengths, formats, result_format);
    Tally(result);
    return result;
  }

  storage::PqLibrary* library_ = nullptr;
};

}  // namespace vx::test
