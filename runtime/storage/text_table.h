// BASIC and ASCII tables: text files in the data folder, one record a line, read whole at the
// first read after a SET or a write and appended to by ADD. They have no keys: a walk reads the
// file forward in its order whatever key it names, GET finds nothing, and PUT and DELETE are
// refused (5). A record's POSITION is one more than the offset of its line. The walk state and
// the record read belong to the calling thread, as for every table (see table_backend.h).
//
// An ASCII table is a log of the program's own (the event log) in a folder others may reach: it
// is made, emptied and appended to only as the owner's plain file under this one name, never
// through a link planted at its name (platform/private_file.h OpenPrivateLog); anything else at
// the name is refused (5) and nothing is written. BASIC files are the user's to name.
#pragma once

#include <memory>

#include "runtime/storage/table_backend.h"

namespace vx::storage {

std::unique_ptr<TableBackend> MakeTextTable(const File& file);

}  // namespace vx::storage
