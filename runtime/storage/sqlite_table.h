// TopSpeed tables in the data folder's SQLite files: one file per stored file name, one SQLite
// table per table, one column per field, one index per key (see sqlite_table_internal.h for the SQL
// and sqlite_session.h for connections and transactions). A table is checked against its
// definition at open (47: the columns differ, 46: a key does); a walk reads through one query
// left open from read to read (sqlite_walk.cpp). The walk state and the record read belong to
// the calling thread, as for every table (see table_backend.h).
#pragma once

#include <memory>

#include "runtime/storage/table_backend.h"

namespace vx::storage {

std::unique_ptr<TableBackend> MakeSqliteTable(const File& file);

}  // namespace vx::storage
