/*
 * Captures the runtime's last file error as a TaskTableFault. The first write that shows damage is
 * kept in a function-local static until ForgetTaskTableDamage clears it, so later damaged writes
 * do not replace that first report.
 */
#include "program/due_tasks/task_table_fault.h"

#include "runtime/storage/data_file_check.h"
#include "runtime/storage/errors.h"
#include "runtime/text_functions.h"

namespace vx {
namespace {

std::optional<TaskTableFault>& Noted() {
  static std::optional<TaskTableFault> damage;
  return damage;
}

}  // namespace

TaskTableFault LastFileFault(bool write) {
  TaskTableFault fault;
  fault.code = ERRORCODE();
  // driver_code stays 0 unless the runtime code is the driver error, so MeansDamage never weighs a
  // stale driver code.
  fault.driver_code = fault.code == storage::kDriverError ? FILEERRORCODE() : 0;
  fault.error = CLIP(fault.code == storage::kDriverError ? FILEERROR() : ERROR());
  fault.file = ERRORFILE();
  fault.write = write;
  return fault;
}

bool MeansDamage(const TaskTableFault& fault) {
  return fault.code == storage::kDriverError && storage::MeansDamage(fault.driver_code);
}

bool NoteWriteDamage() {
  const TaskTableFault fault = LastFileFault(true);
  if (!MeansDamage(fault)) return false;
  if (!Noted()) Noted() = fault;
  return true;
}

const std::optional<TaskTableFault>& TaskTableDamage() { return Noted(); }

void ForgetTaskTableDamage() { Noted().reset(); }

}  // namespace vx
