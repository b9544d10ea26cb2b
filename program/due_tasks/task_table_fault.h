// What the tick met when the task table failed it: the file error of a read or a write, kept so
// that the due-task check tells it once, and so that a damaged table (a key swapped or scribbled
// over on disk) is told as damage whichever phase met it, by a read or by a write.
//
// A damaged key may read without an error (its pages are well formed, its entries another
// key's): the walk then finds no task at all, and only a write that looks for a record's own
// entry fails. The phases that write the tasks (the advance warnings, the run of a due task)
// note such a failure here instead of showing a box per record; the check then tells the
// damage, with its mend, and never says that no task is pending while it stands.
//
// Main's thread only.
#pragma once

#include <optional>
#include <string>

namespace vx {

struct TaskTableFault {
  int code = 0;         // the runtime's code
  int driver_code = 0;  // the driver's, for code 90
  std::string error;    // the text: the driver's for 90, else the runtime's
  std::string file;     // the file as stored (ERRORFILE)
  bool write = false;   // met by a write (the tasks read, but cannot be stored)
};

// The calling thread's last file error.
TaskTableFault LastFileFault(bool write = false);

// Whether the fault says the data file is damaged (the driver found it malformed).
bool MeansDamage(const TaskTableFault& fault);

// Notes the thread's last file error, met by a write, when it says the table is damaged;
// answers whether it did. The first damage noted is kept.
bool NoteWriteDamage();

// The damage noted since the last ForgetTaskTableDamage; empty when none.
const std::optional<TaskTableFault>& TaskTableDamage();

// A run was stored: the table takes writes again.
void ForgetTaskTableDamage();

}  // namespace vx
