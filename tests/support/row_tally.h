// The two figures of a count of the rows a store reads: of one table, and of every table. Each
// counter derives from RowTally<itself>, so that its figures are its own; they live in statics,
// since the store's hooks that add to them are plain functions. Adding is safe from any thread.
#pragma once

#include <atomic>

namespace vx::test {

template <typename Counter>
class RowTally {
 public:
  long rows() const { return Rows(); }         // of the table
  long all_rows() const { return AllRows(); }  // of every table
  void Clear() {
    Rows() = 0;
    AllRows() = 0;
  }

 protected:
  static std::atomic<long>& Rows() {
    static std::atomic<long> rows{0};
    return rows;
  }
  static std::atomic<long>& AllRows() {
    static std::atomic<long> rows{0};
    return rows;
  }
};

}  // namespace vx::test
