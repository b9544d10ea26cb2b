// Two scratch item tables for the tree list's tests, made anew and filled for each test: groups,
// read into the thread's item buffer, and tasks, read into a buffer of their own.
#pragma once

#include <vector>

#include "framework/file_manager.h"
#include "runtime/storage_fixture.h"
#include "tests/datadll/addons/item_table_fill.h"

namespace vx::test {

inline Item& TaskBuffer() {
  thread_local Item task{};
  return task;
}

class GroupTaskTables : public ScratchDir {
 protected:
  void MakeTables(const std::vector<ItemRec>& groups, const std::vector<ItemRec>& tasks) {
    group_def_ = MakeItemTable("groups\\!items");
    task_def_ = MakeItemTable("tasks\\!items");
    task_def_.buffer = [] { return static_cast<void*>(&TaskBuffer()); };
    groups_.Init(group_def_);
    tasks_.Init(task_def_);
    FillItems(group_def_, groups_, ItemBuffer(), groups);
    FillItems(task_def_, tasks_, TaskBuffer(), tasks);
  }
  void TearDown() override {
    groups_.Close();
    tasks_.Close();
    ScratchDir::TearDown();
  }

  TableDef group_def_, task_def_;
  FileManager groups_, tasks_;
};

}  // namespace vx::test
