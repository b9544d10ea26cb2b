// The tree list's new choice of a row: the chosen row's record made current in its file's
// buffer, the others' buffers cleared, and the window's buttons set to what the row allows; and
// the empty hooks a program's own tree overrides.
#include <cstdint>
#include <string>

#include "datadll/addons/tree_list_class.h"
#include "framework/file_manager.h"
#include "runtime/storage/record_codec.h"
#include "runtime/text_functions.h"
#include "runtime/window/window.h"

namespace vx::addons {
namespace {

void ClearBuffer(const FileManager& file) {
  char* buffer = static_cast<char*>(file.def().buffer());
  for (const storage::FieldDef& field : file.def().fields) storage::ClearField(field, buffer);
}

}  // namespace

void ULTRATREECLASS::SETOPTIONS() {}
void ULTRATREECLASS::SETPOPUPS() {}
void ULTRATREECLASS::TAKENEWSELECTION() {}
void ULTRATREECLASS::TAKEREFRESH() {}
void ULTRATREECLASS::TAKEREFRESHCOMPLETE() {}

void ULTRATREECLASS::NEWSELECTION(long row) {
  LASTCHOICE = CURRENTCHOICE;
  CURRENTCHOICE = row;
  const bool chosen = row >= 1 && row <= static_cast<long>(rows_.size());
  CURRENTSECTION = chosen ? rows_[row - 1].section : 0;
  // Whatever the loads left in the buffers goes: only the chosen row's record is to be read.
  for (const Section& s : sections_) {
    if (s.file) ClearBuffer(*s.file);
    if (!s.view) continue;
    for (const VIEWSECTION::Joined& j : s.view->joined_) ClearBuffer(*j.file);
  }
  if (chosen) {
    RereadRow(row);
    if (list_) list_->Choose(row);
  }
  if (list_) {
    const Rights rights = RIGHTS();
    Window& window = list_->OwnerWindow();
    for (const auto& [button, allowed] :
         {std::pair{INSERTCONTROL, rights.insert}, std::pair{CHANGECONTROL, rights.change},
          std::pair{DELETECONTROL, rights.remove}, std::pair{SELECTCONTROL, rights.select}}) {
      if (Control* b = button ? window.Find(button) : nullptr) b->Enable(allowed);
    }
  }
  TAKENEWSELECTION();
}

// By the record's place in its file, not by its key: two records may share a key's values, and
// the row stands for the one it was loaded from. A record gone meanwhile leaves the buffer clear.
void ULTRATREECLASS::RereadRow(long row) const {
  if (row < 1 || row > static_cast<long>(rows_.size())) return;
  const Row& r = rows_[row - 1];
  const Section& s = sections_[r.section - 1];
  if (!s.file || r.stored == 0) return;
  if (s.file->UseFile() != 0 || s.file->file().GetPosition(r.stored) != 0) {
    ClearBuffer(*s.file);
    return;
  }
  if (!s.view) return;
  const storage::TableDef& def = s.file->def();
  const char* buffer = static_cast<const char*>(def.buffer());
  for (const VIEWSECTION::Joined& j : s.view->joined_) {
    std::string value;
    for (const storage::FieldDef& field : def.fields) {
      if (field.name == j.view_field) value = CLIP(storage::FieldText(field, buffer));
    }
    if (!FetchJoined(j, value)) ClearBuffer(*j.file);
  }
}

}  // namespace vx::addons
