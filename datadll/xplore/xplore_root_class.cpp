/*
 * Sets up a list's explorer and drives its sorting. INIT stores the window manager, browse and
 * list, then LISTBOXDATA packs a column descriptor from the list format and field labels, and
 * GETQFIELDS parses it into the column queues FQ (every column) and SQ (shown columns) and the
 * order queues SOQ and AOQ. Both steps go through process-wide memos keyed by their inputs, and
 * each window takes copies. ADDALLCOLUMNSORTORDERS numbers the sortable columns. ApplySort reads
 * QNOS, VIEWORDER and the queues to build sort elements through FINDANYSUBFIELDS and ElementFor,
 * and hands them to the browse.
 */
#include "datadll/xplore/xplore_root_class.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <tuple>
#include <utility>

#include "datadll/utility/zq_browse_class.h"
#include "framework/window_manager.h"
#include "runtime/ini_file.h"
#include "runtime/pictures.h"
#include "runtime/shared_memo.h"
#include "runtime/text_functions.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/list_format.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// The type letter of a picture: "@d6b" is 'D'; no picture shows text ('S').
char PictureType(std::string_view picture) {
  // Only one leading '@' is dropped, and the next character is upper-cased: "@d6b" gives 'D',
  // while "" or "@" give 'S'.
  if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
  return picture.empty()
             ? 'S'
             : static_cast<char>(std::toupper(static_cast<unsigned char>(picture.front())));
}

// Compares case-blind, byte by byte, and labels of different lengths never match. Each byte goes
// through unsigned char because std::toupper is undefined for negative values other than EOF.
bool SameLabel(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

const XPGQ* FindByLabel(const std::vector<XPGQ>& columns, std::string_view label) {
  for (const XPGQ& column : columns) {
    // Only the first 25 characters of each label are compared, so two labels that agree that far
    // match. Columns with no label or no queue field (QNOS 0) are skipped, and the first match
    // wins.
    if (!column.FIELD.empty() && SameLabel(column.FIELD.substr(0, 25), label.substr(0, 25)) &&
        column.QNOS)
      return &column;
  }
  return nullptr;
}

// What a list is made of (its design and its field labels) decides these results, the same for
// every window of that list: each is made once per process (runtime/shared_memo.h). A window
// copies a result into its own queues, so nothing one window changes reaches another.
constexpr std::size_t kListDesigns = 32;  // a program has no more lists than that

// The column descriptor the base LISTBOXDATA packs from a list format and the field labels.
struct PackedColumns {
  std::string packed;
  int count = 0;
};
using PackedColumnsKey = std::pair<std::string, std::vector<std::string>>;  // format, labels

SharedMemo<PackedColumnsKey, PackedColumns>& PackedColumnsMemo() {
  // The memo is heap-allocated and never deleted, so no destructor runs for it at exit.
  static auto& memo = *new SharedMemo<PackedColumnsKey, PackedColumns>(kListDesigns);
  return memo;
}

// What GETQFIELDS makes of a browse's descriptors.
struct FieldQueues {
  std::vector<XPGQ> fq, sq;
  std::vector<XploreSubOrder> soq, aoq;
  bool apply_all = false;
  int queue_fields = 0;
};

// The descriptors: columns, sub-orders, appended orders, and the counts of the first two.
using FieldQueuesKey = std::tuple<std::string, std::string, std::string, int, int>;

SharedMemo<FieldQueuesKey, FieldQueues>& FieldQueuesMemo() {
  static auto& memo = *new SharedMemo<FieldQueuesKey, FieldQueues>(kListDesigns);
  return memo;
}

PackedColumns PackColumns(const std::vector<ListColumn>& shown,
                          const std::vector<std::string>& fields) {
  std::vector<XploreColumn> columns;
  columns.reserve(std::max(shown.size(), fields.size()));
  // Shown columns take the labels in order. A shown column past the last label gets an empty field
  // and is then neither sortable nor graphable.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ListColumn& c = shown[i];
    XploreColumn x;
    x.FIELD = i < fields.size() ? fields[i] : std::string();
    x.WIDTHDLU = c.width;
    x.HEADER = c.header;
    x.PICTURE = c.picture;
    x.DESCRIPTION = c.header;
    x.JUST = c.justify;
    x.COLORS = c.colors;
    x.ICONX = c.icon;
    x.SORTFIELD = !x.FIELD.empty();
    x.GRAPHOK = !x.FIELD.empty();
    columns.push_back(std::move(x));
  }
  // Labels beyond the shown columns become hidden columns. Their header is the text after the
  // first colon ("CUS:Name" gives "Name"), with a fixed width of 60 and the picture "@s40".
  for (std::size_t i = shown.size(); i < fields.size(); ++i) {
    XploreColumn x;
    x.FIELD = fields[i];
    const std::size_t colon = x.FIELD.find(':');
    x.HEADER = colon == std::string::npos ? x.FIELD : x.FIELD.substr(colon + 1);
    x.DESCRIPTION = x.HEADER;
    x.WIDTHDLU = 60;
    x.PICTURE = "@s40";
    x.DISPLAY = false;
    columns.push_back(std::move(x));
  }
  PackedColumns result;
  result.packed = PackColumnDescriptor(columns);
  result.count = static_cast<int>(columns.size());
  return result;
}

FieldQueues MakeFieldQueues(std::string_view columns, int column_count, std::string_view sub_orders,
                            int sub_order_count, std::string_view append) {
  FieldQueues result;
  const std::vector<XploreColumn> parsed = ParseColumnDescriptor(columns, column_count);
  result.fq.reserve(parsed.size());
  result.sq.reserve(parsed.size());
  // Each column that occupies the queue takes one field, plus four for colors and one for an icon.
  // A column at field 3 with both colors and an icon takes fields 3 to 8, so the next column gets
  // 9.
  int running = 1;  // the browse-queue field of the next column
  int position = 0;
  for (const XploreColumn& c : parsed) {
    ++position;
    XPGQ q;
    q.FIELD = c.FIELD;
    q.DESCRIPTION = c.DESCRIPTION;
    q.HEADER = c.HEADER;
    q.PICTURE = c.PICTURE;
    q.WIDTHDLU = c.WIDTHDLU;
    q.FJUST = c.JUST;
    q.HJUST = c.JUST;
    q.DISPLAY = c.DISPLAY;
    q.COLORS = c.COLORS;
    q.ICONX = c.ICONX;
    q.VIEWFIELD = c.VIEWFIELD;
    q.TABCONTROL = c.TABCONTROL;
    q.TOTALOK = c.TOTALOK;
    q.GRAPHOK = c.GRAPHOK;
    q.SORTFIELD = c.SORTFIELD ? 1 : 0;
    q.LOCATORTYPE = c.LOCATORTYPE;
    // A hidden column of locator type 'X' takes no queue field and gets no QNOS here. Other hidden
    // columns still take fields but stay out of SQ.
    if (c.LOCATORTYPE != 'X' || c.DISPLAY) {
      q.QNOS = running;
      q.SEQ = position;
      q.ASCDESC = 0;
      q.HOFFSET = 1;
      q.FOFFSET = 1;
      q.CONTROLFIELD = c.DISPLAY;
      if (c.DISPLAY) {
        q.COL = position;
        XPGQ& shown = result.sq.emplace_back(q);
        // Shown entries are renumbered by their place in SQ, while the FQ copy keeps the parsed
        // position. If parsed columns 1 and 3 are shown and 2 is hidden, FQ has COL 1 and 3 and SQ
        // has COL 1 and 2.
        shown.SEQ = shown.COL = static_cast<int>(result.sq.size());
      }
      running += 1 + (c.COLORS ? 4 : 0) + (c.ICONX ? 1 : 0);
    }
    result.fq.push_back(std::move(q));
  }
  // The total number of queue fields all the columns occupy.
  result.queue_fields = running - 1;
  // Sub-order fields attach to their column by label. With no matching column they get QNOS 0, and
  // then no shown column ever selects them, because shown columns always have a QNOS of at least
  // 1.
  for (const XploreColumnOrder& order : ParseSubOrderDescriptor(sub_orders, sub_order_count)) {
    const XPGQ* column = FindByLabel(result.fq, order.column);
    for (XploreSubOrder f : order.fields) {
      f.QNOS = column ? column->QNOS : 0;
      result.soq.push_back(std::move(f));
    }
  }
  ParseAppendDescriptor(append, result.apply_all, result.aoq);
  // Appended orders belong to no column and apply after any column's own fields.
  for (XploreSubOrder& f : result.aoq) f.QNOS = 0;
  return result;
}

}  // namespace

void XPLOREROOTCLASS::INIT(WindowManager& manager, BrowseClass& browse, Control& list,
                           std::string_view procedure, std::string_view list_name,
                           std::vector<std::string> fields, std::string_view visual,
                           std::string_view ini_file) {
  manager_ = &manager;
  browse_ = &browse;
  list_ = &list;
  procedure_ = procedure;
  list_name_ = list_name;
  fields_ = std::move(fields);
  VISUAL = visual;
  INIFILENAME = ini_file;
  LISTTYPE = 1;
  HDRTOKEN = ASCDESC ? DESCTOKEN : ASCTOKEN;
  SQ.clear();
  FQ.clear();
  SOQ.clear();
  AOQ.clear();
  FORQ.clear();
  LISTBOXDATA();
  if (FORQ.empty()) CREATEFORMATQ(1);
  MAXFONTSIZE = 14;
  MINFONTSIZE = 6;
  PAPERTYPE = 1;
  ALLPREVIEW = 1;
  PAGEPREVIEW = 0;
  HEADERSTYLE = 400;
  ASCIIFILENAME = "XPort.CSV";
  HTMLFILENAME = "XPort.HTM";
  // The browse keeps a callback that captures this object, so its double-click is first offered to
  // LEFTBUTTON2.
  if (auto* zq = dynamic_cast<ZQBROWSECLASS*>(&browse)) {
    zq->DoubleClickClaimed = [this] { return LEFTBUTTON2(); };
    claimed_by_browse_ = true;
  }
  manager.AddItem(*this);
}

void XPLOREROOTCLASS::LISTBOXDATA() {
  // The columns of the list's format, labelled in order; labels past them are fields of the
  // browse queue that are not shown.
  const bool design = !list_->DesignColumns().empty();
  // The list's format property is read only when the list has no design columns.
  const std::string current = design ? std::string() : list_->Get(Prop::Format);
  const std::string& format = design ? list_->DesignFormat() : current;
  // The key is the format text plus the labels, so lists built alike share one packing. The lambda
  // supplies the packing for a key the memo does not yet hold.
  const std::shared_ptr<const PackedColumns> packed = PackedColumnsMemo().Get(
      PackedColumnsKey(format, fields_),
      [&] { return PackColumns(design ? list_->DesignColumns() : list_->Columns(), fields_); });
  GR_LBF = packed->packed;
  QDIM = packed->count;
  // The sub-order and append descriptors are emptied, so the key that GETQFIELDS builds carries
  // none.
  GRS_SF.clear();
  QDIMS = 0;
  GRA_SF.clear();
  GETQFIELDS();
  CREATEFORMATQ(1);
}

void XPLOREROOTCLASS::GETQFIELDS() {
  const std::shared_ptr<const FieldQueues> made =
      FieldQueuesMemo().Get(FieldQueuesKey(GR_LBF, GRS_SF, GRA_SF, QDIM, QDIMS),
                            [&] { return MakeFieldQueues(GR_LBF, QDIM, GRS_SF, QDIMS, GRA_SF); });
  FQ = made->fq;
  SQ = made->sq;
  SOQ = made->soq;
  AOQ = made->aoq;
  APPLYALL = made->apply_all;
  queue_fields_ = made->queue_fields;
}

void XPLOREROOTCLASS::ADDALLCOLUMNSORTORDERS() {
  ADDITEMSTOPOPUP();
  // Each sortable column gets the numbers of its two orders (ascending, then descending).
  int n = 0;
  for (XPGQ& column : FQ) {
    if (!column.SORTFIELD || column.FIELD.empty() || column.QNOS == 0) {
      column.SORTFIELD = 0;
      continue;
    }
    ++n;
    column.SORTFIELD = 2 * n - 1;
  }
  // Shown entries take the numbers of the FQ entry with the same queue field.
  for (XPGQ& shown : SQ) {
    if (const XPGQ* column = FQByQnos(shown.QNOS)) shown.SORTFIELD = column->SORTFIELD;
  }
}

std::vector<std::string> XPLOREROOTCLASS::FINDANYSUBFIELDS(std::string_view direction) const {
  std::vector<std::string> elements;
  // SQEntry is non-const, but it is only read here.
  auto* self = const_cast<XPLOREROOTCLASS*>(this);
  const XPGQ* column = self->SQEntry(CURRENTCOL);
  if (!column) return elements;
  // A "-" marks an element whose own direction differs from the one wanted. A sub-order field with
  // ASCDESC 1 becomes "-X" when ascending is wanted and plain "X" when descending is wanted.
  const int wanted = direction == "1" ? 1 : 0;
  auto element = [&](const std::string& label, int natural, const std::string& picture) {
    std::string text = wanted != natural ? "-" : "";
    // Only text pictures ('S') are wrapped as UPPER(label), and only when UPPER is set on a list
    // of type 1.
    if (UPPER && LISTTYPE == 1 && PictureType(picture) == 'S') {
      text += "UPPER(" + label + ")";
    } else {
      text += label;
    }
    elements.push_back(std::move(text));
  };
  std::vector<const XploreSubOrder*> own;
  for (const XploreSubOrder& f : SOQ) {
    if (f.QNOS == column->QNOS) own.push_back(&f);
  }
  std::stable_sort(own.begin(), own.end(), [](const XploreSubOrder* a, const XploreSubOrder* b) {
    return a->SEQ < b->SEQ;
  });
  // A column with no sub-orders sorts by its own field, taken as naturally ascending.
  if (own.empty()) {
    element(column->FIELD, 0, column->PICTURE);
  } else {
    for (const XploreSubOrder* f : own) element(f->FIELDNAME, f->ASCDESC, f->PICTURE);
  }
  // When APPLYALL is set, the appended orders follow the column's own elements.
  if (APPLYALL) {
    for (const XploreSubOrder& f : AOQ) element(f.FIELDNAME, f.ASCDESC, f.PICTURE);
  }
  return elements;
}

BrowseClass::SortElement XPLOREROOTCLASS::ElementFor(const std::string& text) const {
  BrowseClass::SortElement element;
  std::string_view label = text;
  // Undoes the text FINDANYSUBFIELDS builds. "-UPPER(CUS:Name)" gives a descending, upper-cased
  // element on "CUS:Name". Because the size must exceed 7, "UPPER()" stays a plain label.
  if (!label.empty() && label.front() == '-') {
    element.descending = true;
    label.remove_prefix(1);
  }
  bool upper = false;
  if (label.size() > 7 && SameLabel(label.substr(0, 6), "UPPER(") && label.back() == ')') {
    upper = true;
    label = label.substr(6, label.size() - 7);
  }
  // A field the browse binds is read from the record; a column of the list from its row.
  const int slot = browse_->Bindings.Find(label);
  if (slot >= 0) {
    const BrowseClass* browse = browse_;
    element.value = [browse, slot, upper] {
      ExprValue v = browse->Bindings.Read(slot);
      if (upper && v.is_text()) v = ExprValue::Text(vx::UPPER(v.AsText()));
      return v;
    };
    return element;
  }
  // The closure reads field QNOS of the browse's current row and gives an empty value when that
  // field is outside the row. Pictures of type S, P or K compare as text, and all others as
  // numbers. A label found in neither place leaves the element without a value.
  if (const XPGQ* column = FQByLabel(label)) {
    const BrowseClass* browse = browse_;
    const std::size_t field = static_cast<std::size_t>(column->QNOS);
    const char type = PictureType(column->PICTURE);
    element.value = [browse, field, type, upper] {
      if (field == 0 || field > browse->Q.size()) return ExprValue();
      const std::string& value = browse->Q[field - 1];
      if (type == 'S' || type == 'P' || type == 'K')
        return ExprValue::Text(upper ? vx::UPPER(value) : value);
      return ExprValue::Number(ExprValue::Text(value).AsNumber());
    };
  }
  return element;
}

void XPLOREROOTCLASS::ApplySort() {
  if (!browse_) return;
  // With no sorted column, or VIEWORDER off, the browse's sort elements are cleared.
  const XPGQ* column = QNOS ? FQByQnos(QNOS) : nullptr;
  if (!column || !VIEWORDER) {
    browse_->SetSortElements({});
    return;
  }
  // CURRENTCOL is pointed at the sorted column's shown position so FINDANYSUBFIELDS reads it, then
  // restored. A sorted column that is not shown leaves it 0, so no elements are built.
  const int saved_col = CURRENTCOL;
  CURRENTCOL = 0;
  for (const XPGQ& shown : SQ) {
    if (shown.QNOS == QNOS) CURRENTCOL = shown.COL;
  }
  std::vector<std::string> texts;
  const bool descending = SortedDescending();
  if (CURRENTCOL) texts = FINDANYSUBFIELDS(descending ? "1" : "0");
  CURRENTCOL = saved_col;
  std::vector<BrowseClass::SortElement> elements;
  for (const std::string& text : texts) elements.push_back(ElementFor(text));
  const BrowseClass* browse = browse_;
  const std::size_t field = static_cast<std::size_t>(column->QNOS);
  const std::string picture = column->PICTURE;
  // The second callback gives the sorted column's text as its picture shows it, with leading
  // spaces removed.
  browse_->SetSortElements(std::move(elements), [browse, field, picture] {
    if (field == 0 || field > browse->Q.size()) return std::string();
    const std::string shown =
        picture.empty() ? browse->Q[field - 1] : FORMAT(browse->Q[field - 1], picture);
    std::size_t start = shown.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : shown.substr(start);
  });
}

std::string XPLOREROOTCLASS::SortedField() const {
  if (!VIEWORDER || !QNOS) return {};
  const XPGQ* column = const_cast<XPLOREROOTCLASS*>(this)->FQByQnos(QNOS);
  return column ? column->FIELD : std::string();
}

bool XPLOREROOTCLASS::SortedDescending() const {
  for (const XPGQ& shown : SQ) {
    // The shown entry's direction is preferred, and the FQ entry is used only when the column is
    // not shown.
    if (shown.QNOS == QNOS && QNOS) return shown.ASCDESC != 0;
  }
  const XPGQ* column = QNOS ? const_cast<XPLOREROOTCLASS*>(this)->FQByQnos(QNOS) : nullptr;
  return column && column->ASCDESC != 0;
}

XPGQ* XPLOREROOTCLASS::SQEntry(int column) {
  // Columns are counted from 1, and anything outside SQ gives null.
  if (column < 1 || column > static_cast<int>(SQ.size())) return nullptr;
  return &SQ[static_cast<std::size_t>(column - 1)];
}

XPGQ* XPLOREROOTCLASS::FQByQnos(int qnos) {
  for (XPGQ& column : FQ) {
    if (column.QNOS == qnos && qnos != 0) return &column;
  }
  return nullptr;
}

const XPGQ* XPLOREROOTCLASS::FQByLabel(std::string_view label) const {
  return FindByLabel(FQ, label);
}

// Turns a shown column number (from 1) into its queue field, or 0 when the number is out of range.
int XPLOREROOTCLASS::XLATECOL2Q(int column) const {
  return column >= 1 && column <= static_cast<int>(SQ.size())
             ? SQ[static_cast<std::size_t>(column - 1)].QNOS
             : 0;
}

Window& XPLOREROOTCLASS::OwnerWindow() const { return list_->OwnerWindow(); }

}  // namespace vx
