// A browse's view of a stored table: each sort order walks one key (or the file order), reading
// every record into the table's record buffer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/browse_class.h"
#include "runtime/storage/file.h"

namespace vx {

// A file's state on one record of a walk, set aside and put back later: the buffer holds that
// record again, as the file's current record (a view's Keep and TakeKept).
class KeptRecord {
 public:
  void Forget() { state_.reset(); }
  bool Keep(storage::File& file) {
    state_ = file.GetState();
    return true;
  }
  bool PutBack(storage::File& file) {
    if (!state_) return false;
    file.RestoreState(*state_);
    state_.reset();
    return true;
  }

 private:
  std::optional<storage::FileState> state_;
};

// A key named for a reader, as a list's printout names the order of its rows: the key's
// description ("Date"), or, where the description is only the key's label ("HOL:KeyHolidayDate"),
// its fields ("Holiday Date"); a null key is the order the records were stored in.
std::string KeyOrderName(const storage::KeyDef* key);

class TableView final : public BrowseView {
 public:
  // Order n walks orders[n - 1]; a null key walks the file order.
  TableView(storage::File& file, std::vector<const storage::KeyDef*> orders)
      : file_(file), orders_(std::move(orders)) {}

  void Reset(int order) override;
  bool Next() override { return file_.Next() == 0; }
  long Position() const override { return static_cast<long>(file_.Position()); }
  bool Fetch(long position) override { return position != 0 && file_.GetPosition(position) == 0; }
  bool Keep() override { return kept_.Keep(file_); }
  bool TakeKept() override { return kept_.PutBack(file_); }
  std::string OrderName(int order) const override;

 private:
  storage::File& file_;
  std::vector<const storage::KeyDef*> orders_;
  KeptRecord kept_;
};

}  // namespace vx
