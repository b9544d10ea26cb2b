// Where a walk of a table stands on one thread, and the rows it has read ahead: the one walk
// state of every table backend that walks by key (the data folder's files and the server's
// tables), so that what GETSTATE saves and RESTORESTATE puts back means the same on each.
//
// A backend keeps one per thread and table, beside what it needs of its own (a connection, an
// open query). The rules it follows are here too: a walk reads one row at its start, after a
// turn or a write (or as many as its caller said it will read), then kFirstBatch rows and twice
// as many at each further read (on a server, where each read is a round trip, the largest batch
// at once). A read that gave fewer rows than it asked for reached the end:
// the walk's next step past them answers "no record" without reading again, unless a write of
// this process came between (another program's record added there is seen by the next walk,
// as one added among the rows read ahead is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/storage/table_def.h"

namespace vx::storage {

struct FileState;

// Where a walk stands: before its first record, at the buffer's values, after a record read,
// past its last record in one direction (the other direction then starts from that end), or
// on a record that the next read in either direction returns (RESET).
enum Anchor : int {
  kStart = 0,
  kValues = 1,
  kRecord = 2,
  kPastEndForward = 3,
  kPastEndBackward = 4,
  kAtRecord = 5
};

// Rows a walk reads at once when it reads batches: one at first (or as many as the caller said
// it will read, up to kMaxBatchBytes), then kFirstBatch (or twice the first), then twice as
// many at each further read, up to kMaxBatch rows or kMaxBatchBytes. A walk that reads the
// largest batch at once after its first row (StartBatch's `whole`) goes up to kMaxWholeBatch
// rows, or, when its caller said it reads it whole, to kMaxToldBatchBytes.
constexpr std::size_t kFirstBatch = 8;
constexpr std::size_t kMaxBatch = 512;
constexpr std::size_t kMaxWholeBatch = 8192;
constexpr std::size_t kMaxBatchBytes = 1 << 20;
constexpr std::size_t kMaxToldBatchBytes = 32 << 20;

struct WalkState {
  // The walk: key (-1 file order), where it stands, and an optional equality filter (an index
  // into `filters`, the field lists of the SetEqual walks seen).
  int key = -1;
  int anchor = kStart;
  std::int64_t anchor_id = 0;
  std::vector<char> anchor_record;
  int filter = -1;
  std::vector<int> equal_fields;
  std::vector<char> equal_record;
  std::vector<std::vector<int>> filters;
  std::int64_t current = 0;
  int duplicate_key = -1;

  // Rows read ahead in the walk's direction, valid while the table's change count stands.
  // `ahead` only grows, so that a walk never clears memory it is about to overwrite.
  std::vector<char> ahead;
  std::vector<std::int64_t> ahead_ids;
  std::size_t ahead_pos = 0;
  int ahead_dir = 0;
  // Whether the last read gave fewer rows than it asked for (set by the backend after each read).
  bool ahead_to_end = false;
  std::uint64_t ahead_generation = 0;
  std::size_t batch = 0;   // rows the last read asked for
  std::size_t expect = 0;  // the caller's word on the next walk's reads (File::ExpectRows)
  bool told = false;       // the walk read now had such a word at its start

  // Keeps equality with `fields` (none: no filter) for the walk.
  void UseFilter(const std::vector<int>& fields);
  // Makes the record in `def`'s buffer, with this id, the walk's current record.
  void TakeCurrent(const TableDef& def, std::int64_t id);
  // The walk ran past its last record in direction `dir`: no current record.
  void PastEnd(int dir);
  // Starts reading ahead in direction `dir` at the table's change count `generation`: sets
  // the rows to ask for (`batch`, each about `row_bytes` held) and empties the rows read ahead.
  // `whole`: a walk that goes on past its first read reads the largest batch at once, since
  // one row more costs a walk less than one read more (a server's round trip).
  void StartBatch(int dir, std::uint64_t generation, std::size_t row_bytes, bool whole = false);
  // Whether the walk has taken every row read ahead in direction `dir` and the read that got
  // them reached the end, at the table's change count `generation`: nothing is left to read.
  bool SeenToEnd(int dir, std::uint64_t generation) const {
    return ahead_to_end && ahead_dir == dir && ahead_generation == generation &&
           !ahead_ids.empty() && ahead_pos == ahead_ids.size();
  }

  // What GETSTATE saves (the buffer from `def`) and RESTORESTATE puts back; rows read ahead are
  // dropped, since the walk may be anywhere now.
  FileState Save(const TableDef& def) const;
  void Restore(const FileState& state, const TableDef& def);
};

}  // namespace vx::storage
