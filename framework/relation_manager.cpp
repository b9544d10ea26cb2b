/*
 * Manages a table together with the tables related to it. It opens and closes the whole relation
 * tree, and carries a delete or update of the current record to child records by each one-to-many
 * relation's rule: restrict, cascade or clear. Relations are walked depth first; a seen list keeps
 * a table from being visited twice while opening or closing, and a depth limit ends delete and
 * update loops. Failures deep in the walk are recorded in a per-thread Pending rather than
 * reported at once. Framed runs the walk, inside a transaction when UseLogout is set, and reports
 * what was recorded after any rollback.
 */
#include "framework/relation_manager.h"

#include <algorithm>
#include <vector>

#include "runtime/storage/open_burst.h"
#include "runtime/storage/record_codec.h"
#include "runtime/storage/transaction.h"

namespace vx {
namespace {

using storage::FieldDef;

// Deeper than any chain of relations in a dictionary: a loop of relations stops here.
constexpr int kMaxDepth = 16;

// What went wrong inside a framed change, reported once the transaction is rolled back (so
// no message box waits while the files are locked).
struct Pending {
  FileMessage message = FileMessage::DeleteFailed;
  const RelationManager* where = nullptr;
  // The child table holding the restricting reference; set only for the restrict messages.
  const RelationManager* child = nullptr;
  // Stays 0 for a restriction, which is reported by its message alone; Framed passes the failure
  // to Report only when the code is above 0.
  int code = 0;
};

Pending& ThisThreadPending() {
  // Each thread keeps its own pending failure, so framed changes on different threads do not
  // overwrite each other's.
  thread_local Pending pending;
  return pending;
}

// Copies as an integer only when neither side is text or decimal; otherwise it copies through the
// text form, so a numeric field can link to a text field.
void CopyField(const FieldDef& from, const char* from_record, const FieldDef& to, char* to_record) {
  const bool from_text = storage::IsText(from.type);
  const bool to_text = storage::IsText(to.type);
  if (!from_text && !to_text && from.type != storage::FieldType::Decimal &&
      to.type != storage::FieldType::Decimal) {
    storage::SetFieldInteger(to, to_record, storage::FieldInteger(from, from_record));
  } else {
    storage::SetFieldText(to, to_record, storage::FieldText(from, from_record));
  }
}

// A copy of the manager's record buffer as it is now, record_size bytes long; later reads into the
// buffer leave the copy unchanged.
std::vector<char> Image(const FileManager& fm) {
  const char* buffer = static_cast<const char*>(fm.def().buffer());
  return {buffer, buffer + fm.def().record_size};
}

}  // namespace

void RelationManager::Init(FileManager& me, bool use_logout) {
  me_ = &me;
  UseLogout = use_logout;
  // Relations from an earlier Init are dropped.
  relations_.clear();
}

void RelationManager::Kill() {
  relations_.clear();
  me_ = nullptr;
}

void RelationManager::AddRelation(RelationManager& other) {
  // A relation without rule or key is opened and closed with this table, but delete and update
  // skip it.
  relations_.push_back({&other, false, RelationMode::None, RelationMode::None, nullptr, {}});
}

void RelationManager::AddRelation(RelationManager& child, RelationMode on_update,
                                  RelationMode on_delete, const storage::KeyDef& child_key) {
  relations_.push_back({&child, true, on_update, on_delete, &child_key, {}});
}

void RelationManager::AddRelationLink(std::string_view my_field, std::string_view child_field) {
  // Links attach to the relation added last; with no relation yet, the call does nothing.
  if (relations_.empty()) return;
  Relation& r = relations_.back();
  // Field names are resolved to positions here, once, in each table's definition.
  r.links.push_back({me_->def().FieldIndex(my_field), r.other->Me().def().FieldIndex(child_field)});
}

int RelationManager::OpenTree(std::vector<const RelationManager*>& seen, bool related_later) {
  // A table already visited answers 0, so a table reachable twice, or a loop of relations, opens
  // only once.
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return 0;
  // The root always opens now. When related_later is set, every other table only counts an owed
  // open and opens on first use.
  const bool now = seen.empty() || !related_later;
  seen.push_back(this);
  if (now) {
    // The first failing open stops the walk, and its code is the answer.
    if (const int code = me_->Open(); code != 0) return code;
  } else {
    me_->OpenOnFirstUse();
  }
  for (Relation& r : relations_) {
    if (const int code = r.other->OpenTree(seen, related_later); code != 0) return code;
  }
  return 0;
}

int RelationManager::CloseTree(std::vector<const RelationManager*>& seen) {
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return 0;
  seen.push_back(this);
  // Children close before this table; their results are ignored, and only this table's Close
  // result is answered.
  for (Relation& r : relations_) r.other->CloseTree(seen);
  return me_->Close();
}

int RelationManager::Open() {
  // The tree's tables open as one piece of work: each file's schema version is read once.
  const storage::OpenBurst burst;
  std::vector<const RelationManager*> seen;
  return OpenTree(seen, false);
}

int RelationManager::OpenRelatedOnFirstUse() {
  // One burst as Open's: the table's file is found on disk from what an earlier burst found
  // there while its folder stands unchanged, rather than looked up path by path.
  const storage::OpenBurst burst;
  std::vector<const RelationManager*> seen;
  return OpenTree(seen, true);
}

int RelationManager::Close() {
  std::vector<const RelationManager*> seen;
  return CloseTree(seen);
}

int RelationManager::ForEachChild(const Relation& relation, const char* parent_values,
                                  const std::function<int(RelationManager& child)>& action) {
  RelationManager& child = *relation.other;
  FileManager& fm = child.Me();
  // A child not open on this thread is opened for the walk and closed after it; a child already
  // open keeps its count.
  const bool opened_here = fm.Opened() == 0;
  if (opened_here) {
    if (const int code = fm.Open(); code != 0) return code;
  }
  storage::File& file = fm.file();
  // The child file's state is saved and restored around the walk, so its position afterwards is
  // what it was before, whatever the action read.
  const storage::FileState saved = file.GetState();
  char* buffer = static_cast<char*>(fm.def().buffer());
  std::vector<int> fields;
  // The parent's linking values go into the child's buffer as the key values SetEqual positions
  // on. Order number 42 in the parent becomes 42 in the child key's field, and Next then yields
  // each child holding 42.
  for (const Link& link : relation.links) {
    CopyField(me_->def().fields[static_cast<std::size_t>(link.mine)], parent_values,
              fm.def().fields[static_cast<std::size_t>(link.theirs)], buffer);
    fields.push_back(link.theirs);
  }
  int code = file.SetEqual(*relation.child_key, fields);
  while (code == 0 && (code = file.Next()) == 0) code = action(child);
  // kNoRecord marks the end of the matching children, which counts as success.
  if (code == storage::kNoRecord) code = 0;
  file.RestoreState(saved);
  if (opened_here) fm.Close();
  return code;
}

int RelationManager::DeleteTree(int depth) {
  // A chain deeper than kMaxDepth fails as a driver error instead of recursing without end.
  if (depth > kMaxDepth) return storage::kDriverError;
  // The parent is copied before any child is touched, so every relation reads the link values as
  // they were when the delete began.
  const std::vector<char> parent = Image(*me_);
  for (const Relation& r : relations_) {
    if (!r.one_to_many || r.on_delete == RelationMode::None) continue;
    int code = 0;
    switch (r.on_delete) {
      case RelationMode::Restrict:
        code = ForEachChild(r, parent.data(), [&](RelationManager& child) {
          ThisThreadPending() = {FileMessage::RestrictDelete, this, &child, 0};
          // kRestricted stops the walk at the first child found; the pending entry names this
          // table and that child.
          return kRestricted;
        });
        break;
      case RelationMode::Cascade:
        code = ForEachChild(r, parent.data(),
                            [&](RelationManager& child) { return child.DeleteTree(depth + 1); });
        break;
      case RelationMode::Clear:
        code = ForEachChild(r, parent.data(), [&](RelationManager& child) {
          char* buffer = static_cast<char*>(child.Me().def().buffer());
          for (const Link& link : r.links)
            storage::ClearField(child.Me().def().fields[static_cast<std::size_t>(link.theirs)],
                                buffer);
          // Clearing the links detaches the child. It is updated with Try so that a failure is
          // recorded here, not reported in the middle of the transaction.
          const int result = child.Me().TryUpdate();
          if (result != 0)
            ThisThreadPending() = {FileMessage::UpdateFailed, &child, nullptr, result};
          return result;
        });
        break;
      case RelationMode::None:
        break;
    }
    if (code != 0) {
      // A failure already recorded deeper in the walk is kept; only an unexplained one is blamed
      // on the child table.
      if (code != kRestricted && ThisThreadPending().code == 0)
        ThisThreadPending() = {FileMessage::DeleteFailed, r.other, nullptr, code};
      return code;
    }
  }
  // This record is deleted only after every relation's children have been handled.
  const int code = me_->TryDelete();
  if (code != 0) ThisThreadPending() = {FileMessage::DeleteFailed, this, nullptr, code};
  return code;
}

int RelationManager::UpdateTree(int depth) {
  if (depth > kMaxDepth) return storage::kDriverError;
  storage::File& file = me_->file();
  const std::vector<char> changed = Image(*me_);
  // The record as stored, to see which linking fields the caller changed.
  const storage::FileState saved = file.GetState();
  // Reads the record stored at the current position into the buffer, so it can be compared with
  // the caller's image.
  int code = file.GetPosition(file.Position());
  const std::vector<char> stored = Image(*me_);
  file.RestoreState(saved);
  if (code != 0) {
    ThisThreadPending() = {FileMessage::UpdateFailed, this, nullptr, code};
    return code;
  }
  char* buffer = static_cast<char*>(me_->def().buffer());
  for (const Relation& r : relations_) {
    if (!r.one_to_many || r.on_update == RelationMode::None) continue;
    bool moved = false;
    for (const Link& link : r.links) {
      const FieldDef& f = me_->def().fields[static_cast<std::size_t>(link.mine)];
      // Linking fields are compared as text; a relation whose links are all unchanged is skipped.
      if (storage::FieldText(f, changed.data()) != storage::FieldText(f, stored.data()))
        moved = true;
    }
    if (!moved) continue;
    switch (r.on_update) {
      case RelationMode::Restrict:
        // Children are found by the stored values, the ones they still hold.
        code = ForEachChild(r, stored.data(), [&](RelationManager& child) {
          ThisThreadPending() = {FileMessage::RestrictUpdate, this, &child, 0};
          return kRestricted;
        });
        if (code == kRestricted) {
          // The linking fields go back to what is stored; the other changes stay in the buffer.
          for (const Link& link : r.links) {
            const FieldDef& f = me_->def().fields[static_cast<std::size_t>(link.mine)];
            // The reset goes into this table's buffer only. Nothing is written, because the
            // kRestricted answer ends the update before TryUpdate.
            CopyField(f, stored.data(), f, buffer);
          }
        }
        break;
      case RelationMode::Cascade:
      case RelationMode::Clear:
        code = ForEachChild(r, stored.data(), [&](RelationManager& child) {
          char* child_buffer = static_cast<char*>(child.Me().def().buffer());
          for (const Link& link : r.links) {
            const FieldDef& to = child.Me().def().fields[static_cast<std::size_t>(link.theirs)];
            // Clear empties the children's linking fields, and Cascade copies the new parent
            // values into them. Either way the child then goes through its own UpdateTree, so its
            // own relations follow.
            if (r.on_update == RelationMode::Clear) {
              storage::ClearField(to, child_buffer);
            } else {
              CopyField(me_->def().fields[static_cast<std::size_t>(link.mine)], changed.data(), to,
                        child_buffer);
            }
          }
          return child.UpdateTree(depth + 1);
        });
        break;
      case RelationMode::None:
        break;
    }
    if (code != 0) return code;
  }
  // This record is written last, after its children have been moved.
  code = me_->TryUpdate();
  if (code != 0) ThisThreadPending() = {FileMessage::UpdateFailed, this, nullptr, code};
  return code;
}

int RelationManager::Framed(int (RelationManager::*body)(int)) {
  // Clears whatever an earlier change on this thread left behind.
  ThisThreadPending() = Pending{};
  int code = 0;
  if (UseLogout) {
    storage::LOGOUT(me_->LockRecover);
    code = (this->*body)(0);
    // Any failure rolls back every change the walk made. A failed COMMIT counts as a driver error
    // blamed on this table.
    if (code != 0) {
      storage::ROLLBACK();
    } else if (storage::COMMIT() != 0) {
      code = storage::kDriverError;
      ThisThreadPending() = {FileMessage::UpdateFailed, this, nullptr, code};
    }
  } else {
    code = (this->*body)(0);
  }
  if (code == 0) return 0;

  const Pending pending = ThisThreadPending();
  // A failure recorded without a table is reported as this table's.
  const RelationManager* where = pending.where ? pending.where : this;
  if (pending.message == FileMessage::RestrictDelete ||
      pending.message == FileMessage::RestrictUpdate) {
    FileErrorSink* sink = me_->errors();
    if (sink) {
      FileProblem p;
      p.message = pending.message;
      p.file = pending.child->Me().file().Name();
      p.label = pending.child->Me().def().label;
      // The child is named by its label, or by its file name when it has no label.
      const std::string& name = p.label.empty() ? p.file : p.label;
      if (pending.message == FileMessage::RestrictDelete) {
        p.caption = "Referential Integrity Delete Error";
        p.text = "This record is referenced from the file " + name +
                 ". This record cannot be deleted while these references exist.";
      } else {
        p.caption = "Referential Integrity Update Error";
        p.text = "This record is referenced from the file " + name +
                 ". Linking field(s) have been restricted from change and have been reset to "
                 "original values.";
      }
      sink->TakeFileProblem(p);
    }
    // A restriction answers kRestricted, whatever code the walk returned.
    return kRestricted;
  }
  if (pending.code > 0) {
    // Duplicates are named by their key; everything else by the operation that failed.
    const FileManager& fm = where->Me();
    const storage::KeyDef* key =
        pending.code == storage::kDuplicateKey ? fm.file().DuplicateKey() : nullptr;
    if (key) {
      fm.Report(FileMessage::DuplicateKey, pending.code, key->description);
    } else {
      fm.Report(pending.message, pending.code);
    }
  }
  return code;
}

int RelationManager::Delete(bool ask) {
  // With a sink, a ConfirmDelete answered 0 cancels before anything is touched; without a sink
  // nothing is asked and the delete goes ahead.
  if (ask && me_->errors() && me_->Report(FileMessage::ConfirmDelete, 0) == 0) return kCancelled;
  return Framed(&RelationManager::DeleteTree);
}

int RelationManager::Update() { return Framed(&RelationManager::UpdateTree); }

}  // namespace vx
