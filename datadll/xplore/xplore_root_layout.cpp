// The list's layout: its columns matched to the browse's fields, the list reformatted, its sizes
// and column order read from and kept in the INI file, and the layout put back to the default.
#include "datadll/xplore/xplore_root_class.h"

#include <charconv>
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

// Leading spaces are skipped and from_chars parses a leading integer; any text after it is
// ignored, so " 12abc" gives 12, while "abc" or "+5" gives the fallback.
int ToInt(std::string_view text, int fallback) {
  int value = fallback;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
    return fallback;
  return value;
}

}  // namespace

bool XPLOREROOTCLASS::EQUATECOLTOQFIELD(std::string_view format) {
  // A format over kMaxFormat is rejected before it is parsed.
  if (format.size() > kMaxFormat) return false;
  bool in_range = true;
  const std::vector<ListColumn> columns = ParseListFormat(format, &in_range);
  // in_range is false when a number in the format does not fit.
  if (!in_range) return false;
  return EquateColumns(columns);
}

bool XPLOREROOTCLASS::EquateColumns(const std::vector<ListColumn>& columns) {
  // An empty format leaves SQ as it is.
  if (columns.empty()) return false;
  // Built over the records of the SQ before last, so their texts' room is used again.
  std::vector<XPGQ>& shown = spare_sq_;
  shown.reserve(columns.size());
  std::size_t count = 0;
  for (const ListColumn& c : columns) {
    // Each column must name a browse-queue field from 1 to queue_fields_ that FQ knows; a single
    // failing column rejects the whole format and leaves SQ unchanged.
    if (c.field < 1 || c.field > queue_fields_) return false;
    const XPGQ* known = FQByQnos(c.field);
    if (!known) return false;
    if (count < shown.size()) {
      shown[count] = *known;
    } else {
      shown.push_back(*known);
    }
    XPGQ& q = shown[count++];
    // The field's direction carries over from the previous SQ, so a resize or move keeps the
    // sort's direction.
    for (const XPGQ& old : SQ) {
      if (old.QNOS == q.QNOS) q.ASCDESC = old.ASCDESC;
    }
    q.WIDTHDLU = c.width;
    q.FJUST = c.justify;
    q.FOFFSET = c.indent;
    q.HJUST = c.header_justify;
    q.HOFFSET = c.header_indent;
    q.HEADER = c.header;
    q.PICTURE = c.picture;
    q.ULINE = c.underline;
    q.FIXED = c.fixed;
    q.BORDER = c.right_border;
    q.RESIZE = c.resizable;
    q.COLORS = c.colors;
    q.ICONX = c.icon;
    q.NFG = c.normal_fg;
    q.NBG = c.normal_bg;
    q.SFG = c.selected_fg;
    q.SBG = c.selected_bg;
    q.DISPLAY = true;
    q.SEQ = q.COL = static_cast<int>(count);
  }
  // This trims records left over from a longer earlier SQ.
  shown.resize(count);
  SQ.swap(shown);
  // The sorted column keeps its mark wherever it now stands.
  if (VIEWORDER && QNOS) {
    SEQUENCENBR = 0;
    for (const XPGQ& q : SQ) {
      if (q.QNOS == QNOS) SEQUENCENBR = q.COL;
    }
  }
  return true;
}

void XPLOREROOTCLASS::GETCOLUMNINFO() {
  if (!list_) return;
  // The list holds its format's columns already; only whether every number of the format fits
  // is not kept with them, and that depends on the text alone.
  const std::string format = list_->Get(Prop::Format);
  // A format that is too long, or holds a number out of range, leaves SQ as it was last read.
  if (format.size() > kMaxFormat) return;
  if (ReadListFormat(format)->in_range) EquateColumns(list_->Columns());
}

bool XPLOREROOTCLASS::REFORMATLISTBOX() {
  std::vector<ListColumn> columns;
  for (const XPGQ& q : SQ) {
    ListColumn c;
    c.width = q.WIDTHDLU;
    c.justify = q.FJUST;
    c.indent = q.FOFFSET;
    c.colors = q.COLORS;
    c.icon = q.ICONX;
    c.fixed = q.FIXED;
    c.underline = q.ULINE;
    c.resizable = q.RESIZE;
    c.right_border = q.BORDER;
    // Headers are cut to 25 characters in the format.
    c.header = q.HEADER.substr(0, 25);
    c.header_justify = q.HJUST;
    c.header_indent = q.HOFFSET;
    c.picture = q.PICTURE;
    c.field = q.QNOS;
    // Each column names its queue field explicitly, since after a move the list position and the
    // queue field differ.
    c.explicit_field = true;
    c.normal_fg = q.NFG;
    c.normal_bg = q.NBG;
    c.selected_fg = q.SFG;
    c.selected_bg = q.SBG;
    columns.push_back(std::move(c));
  }
  const std::string format = WriteListFormat(columns);
  if (format.size() > kMaxFormat) {
    MESSAGE("The list's layout would be longer than " + std::to_string(kMaxFormat) +
                " characters, so it was left as it was.",
            "List Layout", MessageIcon::Exclamation);
    // Nothing has been changed yet: SQ's numbering and the list's format stay as they were.
    return false;
  }
  // Columns are renumbered 1, 2, ... only once the format has been accepted.
  for (std::size_t i = 0; i < SQ.size(); ++i) SQ[i].SEQ = SQ[i].COL = static_cast<int>(i) + 1;
  if (list_) list_->Format(format);
  return true;
}

void XPLOREROOTCLASS::GETBBSIZE(std::string_view procedure, std::string_view list_name) {
  // DEF takes the list as designed, before any kept value is applied; RESETTODEFAULT returns the
  // list to these values.
  DEF.FONT = list_->Get(Prop::FontName);
  DEF.POINT = static_cast<int>(list_->GetNumber(Prop::FontSize));
  DEF.LINEHEIGHT = list_->GetNumber(Prop::LineHeight);
  DEF.HSCROLL = list_->Get(Prop::HScroll);
  DEF.VSCROLL = list_->Get(Prop::VScroll);
  DEF.STYLE = list_->GetNumber(Prop::FontStyle);
  // An empty font color is kept as -1.
  DEF.COLOR = list_->Get(Prop::FontColor).empty() ? -1 : list_->GetNumber(Prop::FontColor);
  DEF.XPOS = list_->GetNumber(Prop::X);
  DEF.YPOS = list_->GetNumber(Prop::Y);
  DEF.WIDTH = list_->GetNumber(Prop::Width);
  DEF.HEIGHT = list_->GetNumber(Prop::Height);
  const std::string design =
      list_->DesignFormat().empty() ? list_->Get(Prop::Format) : list_->DesignFormat();
  // The section is read once: the list's layout takes a dozen keys of it, each named
  // "Xplore<what>-<list>" (built in one buffer).
  const IniSection ini = IniFile::ReadSection(INIFILENAME, procedure);
  std::string key;
  // Each name is built in the same buffer and returned by reference, so it must be used before the
  // next call; "Font" with the list "?Browse:1" gives "XploreFont-?Browse:1".
  auto named = [&](std::string_view what) -> std::string& {
    key.assign("Xplore").append(what).append(1, '-').append(list_name);
    return key;
  };
  // A value is read from one line of the file, so it never holds a line break: a missing key
  // reads as one.
  constexpr std::string_view kMissing = "\n";
  const std::string stored = ini.Get(named("OrigFormatString"), "0");
  // A kept design that differs from the current one, or none ("0"), means every kept value is
  // ignored and each kept format is replaced by the design.
  if (stored != design) {
    // The window's list was changed since the layout was kept (or none was): its own layout.
    DEF.ORIGFORMATSTRING = design;
    SEQUENCENBR = 1;
    for (auto& [number, format] : FORQ) format = design;
    PARS = DEF;
    GETCOLUMNINFO();
    return;
  }
  DEF.ORIGFORMATSTRING = design;
  for (auto& [number, format] : FORQ) {
    // The number is appended to the same buffer: format 1 reads "XploreFormatString-?Browse:11",
    // the key PUTINIX writes.
    format = ini.Get(named("FormatString").append(std::to_string(number)), design);
  }
  const std::string saved = FORQ.empty() ? std::string("0") : FORQ.front().second;
  // The first kept format is the list's format as it was at close; it is applied only when it
  // differs from the one the list has now.
  if (saved != "0" && saved != list_->Get(Prop::Format)) {
    // A kept format that names a field the list does not have, or is too long, is not used.
    if (EQUATECOLTOQFIELD(saved)) {
      list_->Format(saved);
    } else {
      for (auto& [number, format] : FORQ) format = design;
    }
  }
  GETCOLUMNINFO();
  const std::pair<std::string_view, Prop> kept[] = {
      {"Font", Prop::FontName},   {"LineHeight", Prop::LineHeight}, {"Hscroll", Prop::HScroll},
      {"Vscroll", Prop::VScroll}, {"Point", Prop::FontSize},        {"Color", Prop::FontColor},
      {"Style", Prop::FontStyle}};
  for (const auto& [what, prop] : kept) {
    const std::string value = ini.Get(named(what), kMissing);
    // The sentinel separates a missing key from an empty value, so a key kept with an empty value
    // is still applied.
    if (value != kMissing) list_->Set(prop, value);
  }
  // Place and size are read only when ALLOWBBRESIZE was set before the window opened; a value that
  // does not parse sets 0.
  if (DEF.ALLOWBBRESIZE) {
    const std::pair<std::string_view, Prop> place[] = {
        {"Xpos", Prop::X}, {"Ypos", Prop::Y}, {"Width", Prop::Width}, {"Height", Prop::Height}};
    for (const auto& [what, prop] : place) {
      const std::string value = ini.Get(named(what), kMissing);
      if (value != kMissing) list_->Set(prop, static_cast<long>(ToInt(value, 0)));
    }
  }
  // PARS then takes what the list now shows, so PARS holds the kept layout while DEF keeps the
  // design.
  PARS = DEF;
  PARS.XPOS = list_->GetNumber(Prop::X);
  PARS.YPOS = list_->GetNumber(Prop::Y);
  PARS.WIDTH = list_->GetNumber(Prop::Width);
  PARS.HEIGHT = list_->GetNumber(Prop::Height);
  PARS.FONT = list_->Get(Prop::FontName);
  PARS.POINT = static_cast<int>(list_->GetNumber(Prop::FontSize));
  PARS.LINEHEIGHT = list_->GetNumber(Prop::LineHeight);
  PARS.HSCROLL = list_->Get(Prop::HScroll);
  PARS.VSCROLL = list_->Get(Prop::VScroll);
  const std::string previous = ini.Get(named("PrevCol"), kMissing);
  const bool kept_sort = previous != kMissing;
  // A missing PrevCol means no sort is restored; SEQUENCENBR is then 1.
  SEQUENCENBR = kept_sort ? ToInt(previous, 1) : 1;
  // Any nonzero AscDesc counts as descending.
  const int direction = ToInt(ini.Get(named("AscDesc"), "0"), 0) ? 1 : 0;
  // A column sort kept with the layout is the list's order again.
  XPGQ* column = kept_sort ? SQEntry(SEQUENCENBR) : nullptr;
  // A kept sort is restored only when the column now at that position is sortable.
  if (column && column->SORTFIELD) {
    column->ASCDESC = direction;
    HDRTOKEN = direction ? DESCTOKEN : ASCTOKEN;
    CURRENTCOL = SEQUENCENBR;
    QNOS = column->QNOS;
    VIEWORDER = true;
    RESTOREHEADER = true;
    ApplySort();
    SETVISUAL();
  } else if (kept_sort && SEQUENCENBR != 0 && !column) {
    SEQUENCENBR = 1;
  }
}

void XPLOREROOTCLASS::PUTINIX(std::string_view procedure, std::string_view list_name, int sequence,
                              int direction) {
  const std::string list(list_name);
  IniFile ini(INIFILENAME);
  // The list's current format replaces the first kept format, so the next GETBBSIZE applies it.
  if (!FORQ.empty()) FORQ.front().second = list_->Get(Prop::Format);
  for (const auto& [number, format] : FORQ) {
    ini.Put(procedure, "XploreFormatString-" + list + std::to_string(number), format);
  }
  // The design is kept so the next GETBBSIZE can tell whether the window's list has changed since.
  ini.Put(procedure, "XploreOrigFormatString-" + list, DEF.ORIGFORMATSTRING);
  const std::string font = list_->Get(Prop::FontName);
  // An empty property writes nothing, leaving any value the file already holds.
  if (!font.empty()) ini.Put(procedure, "XploreFont-" + list, font);
  if (!list_->Get(Prop::LineHeight).empty())
    ini.Put(procedure, "XploreLineHeight-" + list, list_->Get(Prop::LineHeight));
  if (!list_->Get(Prop::HScroll).empty())
    ini.Put(procedure, "XploreHscroll-" + list, list_->Get(Prop::HScroll));
  if (!list_->Get(Prop::VScroll).empty())
    ini.Put(procedure, "XploreVscroll-" + list, list_->Get(Prop::VScroll));
  if (!list_->Get(Prop::FontSize).empty())
    ini.Put(procedure, "XplorePoint-" + list, list_->Get(Prop::FontSize));
  if (!list_->Get(Prop::FontColor).empty())
    ini.Put(procedure, "XploreColor-" + list, list_->Get(Prop::FontColor));
  if (!list_->Get(Prop::FontStyle).empty())
    ini.Put(procedure, "XploreStyle-" + list, list_->Get(Prop::FontStyle));
  if (DEF.ALLOWBBRESIZE) {
    ini.Put(procedure, "XploreXpos-" + list, std::to_string(list_->GetNumber(Prop::X)));
    ini.Put(procedure, "XploreYpos-" + list, std::to_string(list_->GetNumber(Prop::Y)));
    ini.Put(procedure, "XploreHeight-" + list, std::to_string(list_->GetNumber(Prop::Height)));
    ini.Put(procedure, "XploreWidth-" + list, std::to_string(list_->GetNumber(Prop::Width)));
  }
  // PrevCol and AscDesc are what GETBBSIZE reads to restore the sort.
  ini.Put(procedure, "XplorePrevCol-" + list, std::to_string(sequence));
  ini.Put(procedure, "XploreAscDesc-" + list, std::to_string(direction));
}

void XPLOREROOTCLASS::KILL() {
  SQ.clear();
  FQ.clear();
  SOQ.clear();
  AOQ.clear();
  FORQ.clear();
  // Nothing of the browse may call back into this object once it is gone.
  if (browse_) {
    browse_->SetSortElements({});
    browse_->ClearFilter("Xplore", BrowseClass::AllOrders);
    browse_->ClearFilter("Xplore", 0);
    browse_->Popup.BeforeAsk = nullptr;
  }
  // The cast yields null for any other browse class, and nothing more is done.
  if (auto* zq = dynamic_cast<ZQBROWSECLASS*>(browse_)) zq->DoubleClickClaimed = nullptr;
}

void XPLOREROOTCLASS::RESETTODEFAULT() {
  if (!list_) return;
  // The list's design format is used when GETBBSIZE never filled DEF.
  list_->Format(DEF.ORIGFORMATSTRING.empty() ? list_->DesignFormat() : DEF.ORIGFORMATSTRING);
  // A property is set when the default has a value or the list has one now, so a value that came
  // only from the kept layout goes back to the default.
  if (!DEF.FONT.empty() || !list_->Get(Prop::FontName).empty())
    list_->Set(Prop::FontName, DEF.FONT);
  if (DEF.POINT > 0 || !list_->Get(Prop::FontSize).empty())
    list_->Set(Prop::FontSize, static_cast<long>(DEF.POINT));
  if (DEF.LINEHEIGHT > 0 || !list_->Get(Prop::LineHeight).empty())
    list_->Set(Prop::LineHeight, DEF.LINEHEIGHT);
  // A HEIGHT of 0 means DEF's place was never read, and the list is left where it stands.
  if (DEF.ALLOWBBRESIZE && DEF.HEIGHT > 0) {
    list_->Set(Prop::X, DEF.XPOS).Set(Prop::Y, DEF.YPOS);
    list_->Set(Prop::Width, DEF.WIDTH).Set(Prop::Height, DEF.HEIGHT);
  }
  PARS = DEF;
  // Every column the design shows, in the design's order.
  SQ.clear();
  for (const XPGQ& column : FQ) {
    if (!column.CONTROLFIELD) continue;
    XPGQ shown = column;
    shown.SEQ = shown.COL = static_cast<int>(SQ.size()) + 1;
    shown.DISPLAY = true;
    SQ.push_back(shown);
  }
  // RESTOREHEADER lets SETVISUAL write the ">Header" token again, and SQ is reread from the format
  // just set, so it matches the list.
  RESTOREHEADER = true;
  GETCOLUMNINFO();
  // A column sort still holds, so its mark is redrawn on the sorted column as it stands in the
  // default layout.
  if (VIEWORDER && QNOS) {
    ERASEVISUAL();
    SETVISUAL();
  }
}

}  // namespace vx
