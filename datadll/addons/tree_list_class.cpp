/*
 * Shows records from files, views and queues as one expandable tree in a list control, each record
 * a row of the flat vector rows_. Sections are registered with ADDSECTION, ADDHEADER and ADDFOOTER
 * and joined by ADDLINK, which lists a child section's records under a parent row whose link field
 * holds the same text. EXPAND inserts a row's children right after it, CONTRACT removes them, and
 * a contracted row that has children carries a negative level. REFRESHTREE rebuilds the rows,
 * reopens the paths kept in expanded_ and can find the chosen row again; Format asks each row's
 * section for its text, cells, icon and colours.
 */
#include "datadll/addons/tree_list_class.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

#include "datadll/addons/addon_keys.h"
#include "datadll/addons/tree_toolbar_target.h"
#include "framework/file_manager.h"
#include "framework/window_manager.h"
#include "runtime/events.h"
#include "runtime/pictures.h"
#include "runtime/storage/errors.h"
#include "runtime/storage/record_codec.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx::addons {
namespace {

// Key codes for the Ctrl and Shift arrow and page keys that SETALERTS binds.
constexpr int CtrlUp = 0x226, CtrlDown = 0x228, CtrlLeft = 0x225, CtrlRight = 0x227;
constexpr int ShiftUp = 0x126, ShiftDown = 0x128;
constexpr int CtrlPageUp = 0x221, CtrlPageDown = 0x222;

// Until SETALERTS or SETALERT gives an action a key, it has key 800 + its number, which no
// keyboard sends: TAKEALERT still runs it by that code.
constexpr int kUnassignedKey = 800;

// Every field of the file's record buffer as text, keyed by field name; it reads whatever record
// the buffer holds now.
TreeRecord RecordOf(const FileManager& file) {
  TreeRecord r;
  const char* buffer = static_cast<const char*>(file.def().buffer());
  for (const auto& field : file.def().fields) r[field.name] = storage::FieldText(field, buffer);
  return r;
}

// A name the record lacks gives empty text, the same as an empty field; values come back through
// CLIP, so links compare clipped texts.
std::string FieldOf(const TreeRecord& r, const std::string& name) {
  auto it = r.find(name);
  return it == r.end() ? std::string() : CLIP(it->second);
}

}  // namespace

// By default a row shows its DISPLAYFIELD's value, or the section's fixed TEXT when no display
// field is named.
std::string TREESECTION::TAKEFORMAT(const TreeRecord& record, int, bool, bool, bool) {
  return DISPLAYFIELD.empty() ? TEXT : FieldOf(record, DISPLAYFIELD);
}

// Only a field that PREPAREFIELD tied to a column is accepted; outside Format there is nowhere to
// store the cell, so the call succeeds without effect.
bool TREESECTION::FORMATDISPLAY(const std::string& value, int field, bool raw) {
  const ULTRATREECLASS::ColumnField* column = tree_ ? tree_->ColumnOf(field) : nullptr;
  if (!column) {
    MESSAGE("Programming error. Invalid Field Number in FormatDisplay parameter.",
            "Programming Error", MessageIcon::Exclamation);
    return false;
  }
  if (formatting_) {
    // Raw values and columns without an old picture keep the text as given; otherwise it is
    // formatted with the old picture, since the column now shows plain text.
    formatting_->cells[field] =
        raw || column->old_picture.empty() ? value : CLIP(LEFT(FORMAT(value, column->old_picture)));
  }
  return true;
}

void VIEWSECTION::ADDVIEWFILE(FileManager& file, std::string file_field, std::string view_field) {
  // With no file field named, the first component of the file's first key is used; the view field
  // then defaults to that same name.
  if (file_field.empty() && !file.def().keys.empty() && !file.def().keys.front().components.empty())
    file_field = file.def().keys.front().components.front().field;
  if (view_field.empty()) view_field = file_field;
  joined_.push_back({&file, std::move(file_field), std::move(view_field)});
}

void TREESECTION::FORMATICON(const std::string& icon) {
  if (formatting_) formatting_->icon = icon;
}

void TREESECTION::FORMATCOLORS(long fg, long bg, long selected_fg, long selected_bg) {
  if (formatting_) formatting_->colours = {fg, bg, selected_fg, selected_bg};
}

void TREESECTION::FORMATICON(long value) {
  // Unknown values fall back to the icon registered for 0; with neither, the row's icon is left as
  // it is.
  auto it = icons_.find(value);
  if (it == icons_.end()) it = icons_.find(0);
  if (it != icons_.end()) FORMATICON(it->second);
}

void TREESECTION::FORMATCOLORS(long value) {
  // The same lookup for colours, with value 0 as the fallback entry.
  auto it = colours_.find(value);
  if (it == colours_.end()) it = colours_.find(0);
  if (it != colours_.end())
    FORMATCOLORS(it->second[0], it->second[1], it->second[2], it->second[3]);
}

void ULTRATREECLASS::INIT(Control& list) {
  list_ = &list;
  // Keys are reset before the list starts reading rows from the tree.
  UnassignKeys();
  list.From(this);
}

void ULTRATREECLASS::UnassignKeys() {
  // Action 3, for example, holds key 803 until it is given a real one.
  for (int action = 1; action <= 12; ++action) alert_keys_[action] = kUnassignedKey + action;
}

const ULTRATREECLASS::ColumnField* ULTRATREECLASS::ColumnOf(int field) const {
  for (const ColumnField& c : column_fields_) {
    if (c.field == field) return &c;
  }
  return nullptr;
}

void ULTRATREECLASS::PREPAREFIELD(int column, int field, int kind) {
  // Column 0 only records which field holds each special kind from LevelField to OrderField; no
  // column changes.
  if (column == 0) {
    if (kind >= LevelField && kind <= OrderField) kind_fields_[kind] = field;
    return;
  }
  // Columns are numbered from 1; a field below 1, a column past the list's last or a missing list
  // leaves everything unchanged.
  if (!list_ || field < 1 || column > static_cast<int>(list_->Columns().size())) return;
  std::vector<ListColumn> columns = list_->Columns();
  ListColumn& shown = columns[static_cast<std::size_t>(column - 1)];
  const std::string old = shown.picture;
  const auto starts = [&](char letter) {
    return old.size() >= 2 && old[0] == '@' &&
           std::toupper(static_cast<unsigned char>(old[1])) == letter;
  };
  // String pictures (@S...) and columns without a picture keep their format.
  if (!old.empty() && !starts('S')) {
    // The tree stores the formatted text: the column shows it as text, as wide as the old
    // picture makes a value (a date two more).
    const std::size_t width = FORMAT(280, old).size() + (starts('D') ? 2 : 0);
    shown.picture = "@s" + std::to_string(width);
    list_->Format(WriteListFormat(columns));
  }
  // One entry per column: preparing a column again replaces its field and recorded picture.
  std::erase_if(column_fields_, [&](const ColumnField& c) { return c.column == column; });
  column_fields_.push_back({column, field, old});
}

// Ties the section to this tree, so its FORMATDISPLAY can find the columns, and returns its
// number: the count of sections, from 1.
int ULTRATREECLASS::Add(SectionType type, TREESECTION& object) {
  object.tree_ = this;
  Section s{type, &object};
  sections_.push_back(std::move(s));
  return static_cast<int>(sections_.size());
}

int ULTRATREECLASS::ADDSECTION(FILESECTION& section, FileManager& file,
                               const storage::KeyDef& key) {
  const int id = Add(SectionType::File, section);
  sections_.back().file = &file;
  sections_.back().key = &key;
  // A record's identity is its key's component fields, in key order.
  for (const auto& c : key.components) sections_.back().identity.push_back(c.field);
  return id;
}

int ULTRATREECLASS::ADDSECTION(VIEWSECTION& section, FileManager& file,
                               const storage::KeyDef& key) {
  const int id = Add(SectionType::View, section);
  sections_.back().view = &section;
  sections_.back().file = &file;
  sections_.back().key = &key;
  for (const auto& c : key.components) sections_.back().identity.push_back(c.field);
  return id;
}

int ULTRATREECLASS::ADDSECTION(QUEUESECTION& section, const std::vector<TreeRecord>& queue,
                               std::vector<std::string> identity) {
  const int id = Add(SectionType::Queue, section);
  sections_.back().queue = &queue;
  sections_.back().identity = std::move(identity);
  return id;
}

int ULTRATREECLASS::ADDHEADER(HEADERSECTION& section, int parent) {
  const int id = Add(SectionType::Header, section);
  // A parent number must name an earlier section, else it is ignored; the new section is still
  // marked a child so the top level never reads it.
  if (parent >= 1 && parent < id) sections_[parent - 1].header = id;
  sections_.back().is_child = true;
  return id;
}

int ULTRATREECLASS::ADDFOOTER(FOOTERSECTION& section, int parent) {
  const int id = Add(SectionType::Footer, section);
  if (parent >= 1 && parent < id) sections_[parent - 1].footer = id;
  sections_.back().is_child = true;
  return id;
}

void ULTRATREECLASS::ADDLINK(int child, int parent, std::string child_field,
                             std::string parent_field) {
  const int count = static_cast<int>(sections_.size());
  if (child < 1 || child > count || parent < 1 || parent > count) return;
  // A section linked to itself stays unmarked, so its records still appear at the top level as
  // well as under themselves.
  if (child != parent) sections_[child - 1].is_child = true;
  sections_[parent - 1].children.push_back(
      {child, std::move(child_field), std::move(parent_field)});
}

bool ULTRATREECLASS::ADDRECURSION(int section, std::string child_field, std::string parent_field) {
  // Only a view may link to itself; any other section, or a number out of range, shows a message
  // and adds no link.
  if (section < 1 || section > static_cast<int>(sections_.size()) ||
      sections_[section - 1].type != SectionType::View) {
    MESSAGE("Programming Error! Recursion supported only for views.", "Programming Error",
            MessageIcon::Exclamation);
    return false;
  }
  ADDLINK(section, section, std::move(child_field), std::move(parent_field));
  return true;
}

std::vector<TreeRecord> ULTRATREECLASS::Read(const Section& s,
                                             std::vector<std::int64_t>* stored) const {
  std::vector<TreeRecord> out;
  // A queue section is copied whole, with stored position 0 for every entry; TAKEFILTER applies
  // only to file sections.
  if (s.queue) {
    if (stored) stored->assign(s.queue->size(), 0);
    return *s.queue;
  }
  if (!s.file) return out;
  // After one failed load no section is read until RefreshRows clears failed_.
  if (failed_) return out;
  // The walk leaves the file's buffer as it found it: the chosen row's record stays current
  // while rows load around it.
  char* buffer = static_cast<char*>(s.file->def().buffer());
  const std::string kept(buffer, s.file->def().record_size);
  // UseFile, setting the key order and each TryNext must all answer 0 to go on; kNoRecord ends the
  // walk without error.
  int code = s.file->UseFile();
  if (code == 0) code = s.file->Set(*s.key);
  while (code == 0 && (code = s.file->TryNext()) == 0) {
    TreeRecord r = RecordOf(*s.file);
    // A file section's TAKEFILTER answering true skips the record.
    if (s.type == SectionType::File && s.object->TAKEFILTER(r)) continue;
    if (s.view) Join(*s.view, r);
    out.push_back(std::move(r));
    // Each record's file position is kept beside it and becomes its row's stored position.
    if (stored) stored->push_back(s.file->file().Position());
  }
  std::copy(kept.begin(), kept.end(), buffer);
  // Any other status discards what was read and starts closing the window.
  if (code != 0 && code != storage::kNoRecord) {
    LoadFailed(s, code);
    out.clear();
    if (stored) stored->clear();
  }
  return out;
}

void ULTRATREECLASS::Join(const VIEWSECTION& view, TreeRecord& record) const {
  for (const VIEWSECTION::Joined& j : view.joined_) {
    const storage::TableDef& def = j.file->def();
    // The joined file's buffer is the caller's again afterwards: the view reads it only here.
    char* buffer = static_cast<char*>(def.buffer());
    const std::string kept(buffer, def.record_size);
    // The joined record's fields are added as PREFIX:NAME, so they never overwrite the view's own
    // names; a failed fetch adds nothing.
    if (FetchJoined(j, FieldOf(record, j.view_field))) {
      const TreeRecord found = RecordOf(*j.file);
      for (const auto& [name, value] : found) record[def.prefix + ":" + name] = value;
    }
    std::copy(kept.begin(), kept.end(), buffer);
  }
}

// The joined file is primed, its file field set to the view's value and a fetch made on its first
// key; no keys, or a file that cannot be used, gives false without fetching.
bool ULTRATREECLASS::FetchJoined(const VIEWSECTION::Joined& j, const std::string& value) {
  const storage::TableDef& def = j.file->def();
  if (def.keys.empty() || j.file->UseFile() != 0) return false;
  j.file->PrimeRecord();
  char* buffer = static_cast<char*>(def.buffer());
  for (const storage::FieldDef& field : def.fields) {
    if (field.name == j.file_field) storage::SetFieldText(field, buffer, value);
  }
  return j.file->TryFetch(def.keys.front()) == 0;
}

// The bar is made once, in the list's parent when it has one, then each time laid across the
// middle of the list at its width, 8 high, reset to 0 and shown.
Control& ULTRATREECLASS::ProgressOverList() {
  Window& window = list_->OwnerWindow();
  if (!progress_) {
    ControlMaker& maker = list_->Parent() ? static_cast<ControlMaker&>(window[list_->Parent()])
                                          : static_cast<ControlMaker&>(window);
    progress_ = maker.Progress(0, 100).Number();
  }
  Control& bar = window[progress_];
  bar.Place(list_->GetNumber(Prop::X),
            list_->GetNumber(Prop::Y) + list_->GetNumber(Prop::Height) / 2,
            list_->GetNumber(Prop::Width), 8);
  bar.Set(Prop::Value, 0L).Unhide();
  return bar;
}

// Names the file by its display name, else its stored name, and posts a close to the list's
// window; failed_ then stops every later Read.
void ULTRATREECLASS::LoadFailed(const Section& s, int code) const {
  failed_ = true;
  const storage::TableDef& def = s.file->def();
  const std::string name = def.display_name.empty() ? def.StoredName() : def.display_name;
  MESSAGE("Status " + std::to_string(code) + " attempting to load " + name, "Tree",
          MessageIcon::Exclamation);
  MESSAGE("Closing active window due to unrecoverable error", "Tree", MessageIcon::Exclamation);
  if (list_) list_->OwnerWindow().Post(EVENT_CloseWindow);
}

// Each identity field is followed by a separator, so key values 1 and 23 give a different text
// from 12 and 3.
std::string ULTRATREECLASS::IdentityOf(const Section& s, const TreeRecord& r) const {
  std::string id;
  for (const std::string& f : s.identity) id += FieldOf(r, f) + "\x1f";
  return id;
}

// Whether the record is the row itself or one of the rows above it on its chain of parents.
bool ULTRATREECLASS::OnChain(long row, int section, const std::string& identity) const {
  while (row >= 1) {
    const Row& r = rows_[row - 1];
    if (r.section == section && r.identity == identity) return true;
    // The parent is the nearest earlier row with a smaller depth.
    const long depth = Depth(row);
    if (depth <= 1) return false;
    long up = row - 1;
    while (up >= 1 && Depth(up) >= depth) --up;
    row = up;
  }
  return false;
}

std::vector<ULTRATREECLASS::Row> ULTRATREECLASS::ChildrenOf(long parent) const {
  std::vector<Row> out;
  // Parent 0 means the top level: depth 1 and positions without a prefix.
  const long depth = parent ? Depth(parent) + 1 : 1;
  const std::string prefix = parent ? rows_[parent - 1].position + "." : std::string();
  int ordinal = 0;
  const auto add = [&](int section, TreeRecord record, std::int64_t stored) {
    Row r;
    r.section = section;
    r.stored = stored;
    r.level = depth;
    // Positions count from 1 under each parent, e.g. 2.1 and 2.2 under row 2; a path chains
    // /section:identity from the top, so it names the row across reloads.
    r.position = prefix + std::to_string(++ordinal);
    r.identity = IdentityOf(sections_[section - 1], record);
    r.path = (parent ? rows_[parent - 1].path : std::string()) + "/" + std::to_string(section) +
             ":" + r.identity;
    r.record = std::move(record);
    out.push_back(std::move(r));
  };
  if (parent == 0) {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const Section& s = sections_[i];
      // Top rows come only from sections that are neither children, headers nor footers.
      if (s.is_child || s.type == SectionType::Header || s.type == SectionType::Footer) continue;
      std::vector<std::int64_t> stored;
      std::vector<TreeRecord> records = Read(s, &stored);
      for (std::size_t k = 0; k < records.size(); ++k)
        add(static_cast<int>(i) + 1, std::move(records[k]), stored[k]);
    }
    return out;
  }
  const Row& p = rows_[parent - 1];
  const Section& ps = sections_[p.section - 1];
  if (ps.type == SectionType::Header || ps.type == SectionType::Footer) return out;
  for (const Section::Link& link : ps.children) {
    const Section& cs = sections_[link.child - 1];
    const std::size_t before = out.size();
    std::vector<std::int64_t> stored;
    std::vector<TreeRecord> records = Read(cs, &stored);
    for (std::size_t k = 0; k < records.size(); ++k) {
      TreeRecord& r = records[k];
      // An empty child field takes every record of the child section; otherwise the child field
      // must equal the parent row's link field.
      if (!link.child_field.empty() &&
          FieldOf(r, link.child_field) != FieldOf(p.record, link.parent_field))
        continue;
      // A record already on this row's chain would lead round the cycle again.
      if (OnChain(parent, link.child, IdentityOf(cs, r))) continue;
      add(link.child, std::move(r), stored[k]);
    }
    // A section under its own records has its header and footer once, above its top records.
    if (out.size() == before || link.child == p.section) continue;
    // The header takes position prefix.0 and goes before this link's records, the footer the next
    // ordinal after them; neither carries a record or identity.
    if (cs.header) {
      Row h;
      h.section = cs.header;
      h.level = depth;
      h.position = prefix + "0";
      h.path = p.path + "/" + std::to_string(cs.header);
      out.insert(out.begin() + static_cast<long>(before), std::move(h));
    }
    if (cs.footer) {
      Row f;
      f.section = cs.footer;
      f.level = depth;
      f.position = prefix + std::to_string(++ordinal);
      f.path = p.path + "/" + std::to_string(cs.footer);
      out.push_back(std::move(f));
    }
  }
  return out;
}

void ULTRATREECLASS::Format(Row& row, bool loaded, bool not_loaded) {
  // True only when the row is neither loaded nor marked as having unloaded children.
  const bool none = !loaded && !not_loaded;
  TREESECTION& section = *sections_[row.section - 1].object;
  TREESECTION::Look look;
  // FORMAT calls made during TAKEFORMAT land in look; formatting_ is null again afterwards, so
  // later calls change nothing.
  section.formatting_ = &look;
  if (!section.PICKFIELD.empty()) {
    // The PICKFIELD's number picks both icon and colours; text that is no number reads as 0, the
    // fallback entry.
    const long value = std::atol(FieldOf(row.record, section.PICKFIELD).c_str());
    section.FORMATICON(value);
    section.FORMATCOLORS(value);
  }
  // Sections are told the level without its sign.
  row.text = section.TAKEFORMAT(row.record, static_cast<int>(std::labs(row.level)), loaded,
                                not_loaded, none);
  section.formatting_ = nullptr;
  row.icon = look.icon;
  row.colours = look.colours;
  row.cells = std::move(look.cells);
  // Each new icon is appended once and the list's icon list replaced, so icons already used keep
  // their numbers.
  if (!row.icon.empty() && std::find(icons_.begin(), icons_.end(), row.icon) == icons_.end()) {
    icons_.push_back(row.icon);
    if (list_) list_->IconList(icons_);
  }
}

void ULTRATREECLASS::Show() {
  if (!list_) return;
  list_->From(this);
  // A choice past the last row moves to the last row.
  if (CURRENTCHOICE > static_cast<long>(rows_.size()))
    CURRENTCHOICE = static_cast<long>(rows_.size());
  list_->Choose(CURRENTCHOICE);
}

void ULTRATREECLASS::EXPAND(long row, bool all) {
  // Only a contracted row, whose level is negative, opens; its children are read before anything
  // changes, and a failed read leaves the row as it was.
  if (row < 1 || row > static_cast<long>(rows_.size()) || rows_[row - 1].level > 0) return;
  std::vector<Row> children = ChildrenOf(row);
  if (failed_) return;
  rows_[row - 1].level = Depth(row);
  Format(rows_[row - 1], true, false);
  expanded_.insert(rows_[row - 1].path);
  rows_.insert(rows_.begin() + row, children.begin(), children.end());
  // Each new row: opened at once when every row is opened or it was open before, else only
  // probed for children (contracted when it has some).
  for (long i = row + 1; i <= row + static_cast<long>(children.size()); ++i) {
    Row& r = rows_[i - 1];
    const Section& s = sections_[r.section - 1];
    const bool fixed = s.type == SectionType::Header || s.type == SectionType::Footer;
    // Header and footer rows never have children; ASSUMECHILDREN marks a row openable without
    // reading its children.
    const bool has = !fixed && (s.object->ASSUMECHILDREN || !ChildrenOf(i).empty());
    r.level = has ? -r.level : r.level;
    Format(r, false, has);
  }
  // Opened from the last new row back to the first, so rows inserted under a later row never shift
  // the earlier ones still to visit.
  for (long i = row + static_cast<long>(children.size()); i > row; --i) {
    const Row& r = rows_[i - 1];
    const bool reopen = expanded_.count(r.path) != 0;
    if (failed_) return;
    // Without all, a row reopens when it was open before or its depth is below LOADDEPTH.
    if (r.level < 0 && (all || reopen || Depth(i) < LOADDEPTH)) EXPAND(i, all);
  }
}

void ULTRATREECLASS::CONTRACT(long row, bool forget) {
  if (row < 1 || row > static_cast<long>(rows_.size()) || rows_[row - 1].level < 0) return;
  const long depth = Depth(row);
  long end = row;
  while (end < static_cast<long>(rows_.size()) && Depth(end + 1) > depth) ++end;
  if (end == row) return;  // a leaf
  // With forget, open rows underneath are forgotten too and stay closed when the row opens again;
  // the row's own path is always forgotten.
  for (long i = row + 1; i <= end && forget; ++i) expanded_.erase(rows_[i - 1].path);
  expanded_.erase(rows_[row - 1].path);
  rows_.erase(rows_.begin() + row, rows_.begin() + end);
  // The row keeps its depth, negative now to mark it contracted.
  rows_[row - 1].level = -depth;
  Format(rows_[row - 1], false, true);
  // E.g. contracting row 3 over rows 4 to 6: a choice of 5 moves to 3, a choice of 8 to 5.
  if (CURRENTCHOICE > row && CURRENTCHOICE <= end) CURRENTCHOICE = row;
  if (CURRENTCHOICE > end) CURRENTCHOICE -= end - row;
}

void ULTRATREECLASS::REFRESHTREE(int mode, int load_depth) {
  // TAKEREFRESH and TAKEREFRESHCOMPLETE run around every refresh; a load depth of 0 keeps
  // LOADDEPTH.
  TAKEREFRESH();
  if (load_depth != 0) LOADDEPTH = load_depth;
  RefreshRows(mode);
  TAKEREFRESHCOMPLETE();
}

void ULTRATREECLASS::RefreshRows(int mode) {
  // Bit 1 opens every row, bit 2 turns that off, bit 4 finds the chosen row again; either of the
  // first two forgets every opened path.
  if (mode & 1) {
    EXPLODE = true;
  } else if (mode & 2) {
    EXPLODE = false;
  }
  // The chosen row: its chain of section and position, found again after the reload.
  std::vector<std::pair<int, std::string>> chain;
  // The chain runs from the top row down to the chosen one, each step up to the nearest earlier
  // shallower row.
  if (CURRENTCHOICE >= 1 && CURRENTCHOICE <= static_cast<long>(rows_.size())) {
    for (long row = CURRENTCHOICE; row >= 1;) {
      chain.insert(chain.begin(), {rows_[row - 1].section, rows_[row - 1].identity});
      const long depth = Depth(row);
      if (depth <= 1) break;
      long up = row - 1;
      while (up >= 1 && Depth(up) >= depth) --up;
      row = up;
    }
  }
  if (mode & 3) expanded_.clear();
  // While the list is not shown nothing is reloaded, though bits 1 and 2 have already cleared
  // expanded_.
  if (list_ && !ListShown()) return;
  // A new reload clears the failure of an earlier one.
  failed_ = false;
  rows_ = ChildrenOf(0);
  for (long i = 1; i <= static_cast<long>(rows_.size()); ++i) {
    Row& r = rows_[i - 1];
    const bool has = sections_[r.section - 1].object->ASSUMECHILDREN || !ChildrenOf(i).empty();
    if (has) r.level = -r.level;
    Format(r, false, has);
  }
  // The rows open before open again one by one: a long reopening shows the busy cursor and its
  // progress over the list, and lets other threads run between rows.
  const auto reopens = [&](const Row& r) {
    // A row reopens when every row opens, when it was open before, or when LOADDEPTH reaches past
    // the top level.
    return r.level < 0 && ((mode & 1) || expanded_.count(r.path) || LOADDEPTH > 1);
  };
  const long total = std::count_if(rows_.begin(), rows_.end(), reopens);
  std::optional<CursorScope> busy;
  Control* bar = nullptr;
  if (total > 0 && list_) {
    busy.emplace(&list_->OwnerWindow(), "Wait");
    bar = &ProgressOverList();
  }
  long done = 0;
  // From the last top row back, so opening one never moves the rows still to visit.
  for (long i = static_cast<long>(rows_.size()); i >= 1 && !failed_; --i) {
    if (!reopens(rows_[i - 1])) continue;
    EXPAND(i, (mode & 1) != 0);
    if (bar) {
      // E.g. 3 of 8 rows done shows 37.
      bar->Set(Prop::Value, ++done * 100 / total);
      YIELD();
    }
  }
  if (bar) bar->Hide();
  // A failed load leaves no tree: the window is closing.
  if (failed_) {
    rows_.clear();
    CURRENTCHOICE = 0;
    Show();
    return;
  }
  if ((mode & 4) && !chain.empty()) {
    long found = 0;
    long from = 1;
    // Each step is looked for after the previous step's row, so it is sought below its parent; the
    // deepest step found is chosen even when a deeper one has gone.
    for (const auto& [section, identity] : chain) {
      long at = 0;
      for (long i = from; i <= static_cast<long>(rows_.size()); ++i) {
        if (rows_[i - 1].section == section && rows_[i - 1].identity == identity) {
          at = i;
          break;
        }
      }
      if (!at) break;
      found = at;
      from = at + 1;
    }
    if (found) {
      CURRENTCHOICE = found;
    } else {
      // Even the top step has gone: the first row, if any, becomes the selection.
      MESSAGE("Previously selected record no longer in queue", "Tree", MessageIcon::Exclamation);
      NEWSELECTION(rows_.empty() ? 0 : 1);
    }
  } else if (SELECTAFTERREFRESH && CURRENTCHOICE == 0 && !rows_.empty()) {
    if (!list_) {
      // Without a list the first row simply becomes current.
      CURRENTCHOICE = 1;
      return;
    }
    // The first row is chosen as the user would choose it: the window's next event makes it
    // current (NEWSELECTION).
    Show();
    list_->Choose(1);
    list_->OwnerWindow().Post(EVENT_NewSelection, list_->Number());
    return;
  }
  Show();
}

void ULTRATREECLASS::UPDATEROW(int request) {
  // Requests: 1 inserts, 2 changes, 3 deletes, each only when its ALLOW flag is set and an UPDATE
  // is given.
  if (CURRENTCHOICE < 1 || CURRENTCHOICE > static_cast<long>(rows_.size())) return;
  const long row = CURRENTCHOICE;
  int section = rows_[row - 1].section;
  long under = ParentRow(row);
  if (request == 1) {
    // An insert goes where InsertPlace says; section 0 means nowhere.
    std::tie(section, under) = InsertPlace(row);
    if (section == 0) return;
  } else if (sections_[section - 1].type == SectionType::Footer ||
             sections_[section - 1].type == SectionType::Header) {
    return;
  }
  const TREESECTION& t = *sections_[section - 1].object;
  const bool allowed = request == 1 ? t.ALLOWINSERT : request == 2 ? t.ALLOWCHANGE : t.ALLOWDELETE;
  if (!allowed || !t.UPDATE) return;
  // Depth is taken before a delete removes the row.
  const bool top = Depth(row) == 1;
  if (request == 1) {
    PrimeInsert(section, under);
  } else {
    RereadRow(row);
  }
  // Only an UPDATE answering 1 changes the tree; any other answer leaves it as it was.
  if (t.UPDATE(request) != 1) return;
  if (request == 3) {
    // The deleted row and the rows under it leave the list at once; the row after it (else the
    // one before) is chosen.
    const long end = LastBelow(row);
    for (long i = row; i <= end; ++i) expanded_.erase(rows_[i - 1].path);
    rows_.erase(rows_.begin() + row - 1, rows_.begin() + end);
    CURRENTCHOICE = std::min(row, static_cast<long>(rows_.size()));
  }
  // Top rows, or rows without a parent, refresh the whole tree and find the choice again (mode 4);
  // others reload only their parent's node.
  if (REFRESHTREEAFTERUPDATE || top || under == 0) {
    REFRESHTREE(4);
  } else {
    REFRESHNODE(under);
  }
}

void ULTRATREECLASS::SETALERT(int action, int keycode) {
  // Actions run from 1 to 12; other numbers, or no list yet, change nothing.
  if (action < 1 || action > 12 || !list_) return;
  alert_keys_[static_cast<std::size_t>(action)] = keycode;
  list_->Alert(keycode);
}

void ULTRATREECLASS::TAKEALERT(int keycode) {
  // The first action holding the key runs; a key no action holds is ignored.
  for (int action = 1; action <= 12; ++action) {
    if (alert_keys_[static_cast<std::size_t>(action)] == keycode) {
      TAKEACTION(action);
      return;
    }
  }
}

void ULTRATREECLASS::SETALERTS() {
  if (!list_) return;
  // Default keys: double click, the Ctrl arrows and the Ctrl page keys.
  for (const auto& [action, key] : {std::pair{1, MouseLeft2},
                                    {5, CtrlUp},
                                    {6, CtrlDown},
                                    {7, CtrlLeft},
                                    {8, CtrlRight},
                                    {11, CtrlPageUp},
                                    {10, CtrlPageDown}})
    SETALERT(action, key);
  // The right mouse button is alerted without an action, so TAKEALERT passes it by.
  list_->Alert(MouseRight);
  if (ENABLEKEYBOARDUPDATE) {
    SETALERT(2, InsertKey);
    SETALERT(4, DeleteKey);
    SETALERT(3, CtrlEnter);
  }
  if (ENABLETREEEXPLODE) {
    SETALERT(9, ShiftUp);
    SETALERT(12, ShiftDown);
  }
  // Alerted letters and digits reach the tree, not the list's own locator, which stays put.
  if (DISABLELOCATOR) {
    for (int key = 'A'; key <= 'Z'; ++key) list_->Alert(key);
    for (int key = '0'; key <= '9'; ++key) list_->Alert(key);
  }
}

void ULTRATREECLASS::SETOPTION(int option, bool value) {
  // Options 1 to 8 in this order; other numbers are ignored.
  bool* const options[] = {&ENABLETREEEXPLODE, &ENABLEKEYBOARDUPDATE,   &ENABLELASTLEVELINSERTS,
                           &SELECTING,         &REFRESHTREEAFTERUPDATE, &SELECTAFTERREFRESH,
                           &ACCEPTTOOLBAR,     &DISABLELOCATOR};
  if (option >= 1 && option <= 8) *options[option - 1] = value;
}

void ULTRATREECLASS::SELECTROW() {
  if (!SELECTING || CURRENTCHOICE < 1 || CURRENTCHOICE > static_cast<long>(rows_.size())) return;
  const Row& row = rows_[static_cast<std::size_t>(CURRENTCHOICE - 1)];
  // Only sections with ALLOWSELECT, and only with a window manager, end the window; the row's
  // record is read again first and the window closes as completed.
  if (!sections_[row.section - 1].object->ALLOWSELECT || !WM) return;
  RereadRow(CURRENTCHOICE);
  WM->Response = RequestCompleted;
  WM->PostClose();
}

void ULTRATREECLASS::TAKEVCRSCROLL(int request) {
  const long rows = static_cast<long>(rows_.size());
  // Codes 2004 to 2009 only: last row, first row, a page down, a page up, one down, one up, in
  // that order; a page is the list's visible item count, at least 1.
  if (rows == 0 || request < 2004 || request > 2009) return;
  const long page = list_ ? std::max(1L, list_->GetNumber(Prop::Items)) : 1;
  long to = CURRENTCHOICE;
  switch (request) {
    case 2004:
      to = rows;
      break;
    case 2005:
      to = 1;
      break;
    case 2006:
      to += page;
      break;
    case 2007:
      to -= page;
      break;
    case 2008:
      ++to;
      break;
    default:
      --to;
      break;
  }
  // The target is kept between the first and last row.
  NEWSELECTION(std::clamp(to, 1L, rows));
  Show();
}

}  // namespace vx::addons
