#include "runtime/storage/walk_state.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/storage/file.h"

namespace vx::storage {

void WalkState::UseFilter(const std::vector<int>& fields) {
  equal_fields = fields;
  filter = -1;
  if (fields.empty()) return;
  auto it = std::find(filters.begin(), filters.end(), fields);
  if (it == filters.end()) it = filters.insert(filters.end(), fields);
  filter = static_cast<int>(it - filters.begin());
}

void WalkState::TakeCurrent(const TableDef& def, std::int64_t id) {
  current = id;
  anchor = kRecord;
  anchor_id = id;
  const char* buffer = static_cast<const char*>(def.buffer());
  anchor_record.assign(buffer, buffer + def.record_size);
}

void WalkState::PastEnd(int dir) {
  current = 0;
  anchor = dir > 0 ? kPastEndForward : kPastEndBackward;
}

void WalkState::StartBatch(int dir, std::uint64_t generation, std::size_t row_bytes, bool whole) {
  const bool continuing = ahead_dir == dir && ahead_pos == ahead_ids.size() && !ahead_ids.empty() &&
                          ahead_generation == generation;
  if (!continuing) told = expect > 0;
  // A walk told it is read whole, where each read costs a round trip, may hold more at once.
  const bool whole_told = whole && told;
  // A power of two, so that a server is asked few sizes of batch whatever the rows' sizes.
  const std::size_t by_bytes = std::bit_floor(std::max<std::size_t>(
      1, (whole_told ? kMaxToldBatchBytes : kMaxBatchBytes) / std::max<std::size_t>(1, row_bytes)));
  const std::size_t cap =
      whole_told ? by_bytes : std::min(whole ? kMaxWholeBatch : kMaxBatch, by_bytes);
  // A walk that starts, turns or follows a write reads one row (a GET-like first read needs no
  // more), or as many as the caller said it will read: a list's whole order in one read when
  // its records fit the bytes a read may hold. One that goes on past its first read grows its
  // batches, or with `whole` reads everything at once where it can: a walk of a thousand small
  // records then costs its first read and one more.
  batch = continuing ? std::min(cap, whole        ? cap
                                     : batch <= 1 ? kFirstBatch
                                                  : batch * 2)
                     : std::min(by_bytes, std::max<std::size_t>(1, expect));
  expect = 0;
  ahead_ids.clear();
  ahead_pos = 0;
  ahead_dir = dir;
  ahead_generation = generation;
}

FileState WalkState::Save(const TableDef& def) const {
  FileState out;
  out.key = key;
  out.anchor = anchor;
  out.anchor_id = anchor_id;
  out.anchor_record = anchor_record;
  out.equal_fields = equal_fields;
  out.equal_record = equal_record;
  out.current = current;
  const char* buffer = static_cast<const char*>(def.buffer());
  out.buffer.assign(buffer, buffer + def.record_size);
  return out;
}

void WalkState::Restore(const FileState& st, const TableDef& def) {
  key = st.key;
  anchor = st.anchor;
  anchor_id = st.anchor_id;
  anchor_record = st.anchor_record;
  UseFilter(st.equal_fields);
  equal_record = st.equal_record;
  current = st.current;
  ahead_ids.clear();
  ahead_pos = 0;
  if (st.buffer.size() == def.record_size)
    std::memcpy(def.buffer(), st.buffer.data(), def.record_size);
}

}  // namespace vx::storage
