#include "runtime/storage/walk_state.h"

#include <algorithm>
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

void WalkState::StartBatch(int dir, std::uint64_t generation, std::size_t record_size) {
  const bool continuing = ahead_dir == dir && ahead_pos == ahead_ids.size() && !ahead_ids.empty() &&
                          ahead_generation == generation;
  const std::size_t by_bytes =
      std::max<std::size_t>(1, kMaxBatchBytes / std::max<std::size_t>(1, record_size));
  const std::size_t cap = std::min(kMaxBatch, by_bytes);
  // A walk that starts, turns or follows a write reads one row (a GET-like first read needs no
  // more), or as many as the caller said it will read: a list's whole order in one read when
  // its records fit kMaxBatchBytes.
  batch = continuing ? std::min(cap, batch <= 1 ? kFirstBatch : batch * 2)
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
