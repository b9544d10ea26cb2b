// Printing a list: the columns shown, each as wide as its texts on the user's paper turned on
// its side (wrapped where the page is too narrow), every row or the rows in view, with the totals
// of the columns that have them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datadll/dictionary/globals.h"
#include "datadll/xplore/xplore_class.h"
#include "datadll/xplore/xplore_print_layout.h"
#include "datadll/xplore/xplore_progress.h"
#include "framework/report/report_manager.h"
#include "runtime/dates.h"
#include "runtime/decimal.h"
#include "runtime/pictures.h"
#include "runtime/report/paper.h"
#include "runtime/report/print_pages.h"
#include "runtime/report/report_layout.h"
#include "runtime/report/report_writer.h"
#include "runtime/report/text_measure.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

// The user's paper on its side; the columns share the width between its margins.
constexpr long kSideMargin = 600;
// The page header's places below are given for the width between the margins of a letter
// page on its side; on another paper they spread over its width in the same shares.
constexpr long kHeaderPlacesWidth = 11000 - 2 * kSideMargin;  // 9800
// Every cell is measured once at this size to find each column's widest texts; those alone
// are measured again at the sizes the layout tries.
constexpr double kMeasureSize = 10;
constexpr std::size_t kWidestKept = 3;
// Measured widths of the same text at two sizes may differ by a rounding in either direction.
constexpr long kMeasureSlack = 2;
constexpr double kHeaderSize = 9;  // the page header's labels and values

// The exact sum of a column's stored values. Each is read as a decimal number (one that is not a
// number adds nothing) and kept in units of the most decimals seen so far.
class ColumnTotal {
 public:
  void Add(std::string_view stored) {
    const std::string text = CLIP(LEFT(stored));
    const std::size_t dot = text.find('.');
    const int places =
        dot == std::string::npos
            ? 0
            : static_cast<int>(std::min<std::size_t>(text.size() - dot - 1, Decimal::kMaxPlaces));
    const std::optional<Decimal> value = Decimal::Parse(text, std::max(places, places_));
    if (!value) return;
    if (value->places() > places_) {
      units_ = Decimal::FromUnits(units_, places_).Rescaled(value->places()).units();
      places_ = value->places();
    }
    units_ += value->units();
  }
  // The sum as a stored value would hold it ("-3.50"), for the column's picture to show.
  std::string Text() const { return Decimal::FromUnits(units_, places_).ToString(); }

 private:
  std::int64_t units_ = 0;
  int places_ = 0;
};

report::Align AlignOf(char just) {
  switch (just) {
    case 'C':
      return report::Align::Center;
    case 'R':
    case 'D':
      return report::Align::Right;
    default:
      return report::Align::Left;
  }
}

// The texts of one column the printout must hold: its header, its widest cells (as measured at
// kMeasureSize) and its total.
struct ColumnTexts {
  const XPGQ* column = nullptr;
  std::string header;
  std::vector<std::pair<long, std::string>> widest;  // widest first
  std::string total;

  void Offer(std::string text, long width) {
    if (widest.size() == kWidestKept && width <= widest.back().first) return;
    widest.emplace_back(width, std::move(text));
    std::stable_sort(widest.begin(), widest.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (widest.size() > kWidestKept) widest.pop_back();
  }
};

report::ReportFont Sized(report::ReportFont font, double size) {
  font.size = size;
  return font;
}

// The lines a text takes in a width (one at least, as a row of the list holds one).
long LinesOf(const std::string& text, long width, const report::ReportFont& font,
             const report::TextMeasure& measure) {
  return std::max<long>(1, static_cast<long>(report::WrapText(text, width, font, measure).size()));
}

std::string DateText(std::int32_t date) {
  const std::string picture = CLIP(GLO_DATEFORMAT.view());
  return CLIP(LEFT(FORMAT(date, picture.empty() ? std::string("@d17") : picture)));
}

// A memo item (wrapped into its width, growing its band) with the column's justification.
void AlignedMemo(report::Band& band, std::function<std::string()> value, long x, long y, long width,
                 char just) {
  band.Memo(std::move(value), x, y, width);
  band.items.back().align = AlignOf(just);
}

}  // namespace

long XPLORECLASS::ListFontSize() const {
  const Control* list = ListBox();
  return list && list->GetNumber(Prop::FontSize) > 0 ? list->GetNumber(Prop::FontSize)
                                                     : kOwnFontSize;
}

bool XPLORECLASS::MYPREVIEWER(report::PageImageQueue& /*pages*/) {
  MESSAGE("This should not be executed - the VIRTUAL in the Procedure should be executed instead",
          "Xplore.MyPreview Base Method", MessageIcon::Exclamation);
  return false;
}

std::string XPLORECLASS::PrintedOrder() const {
  if (VIEWORDER && QNOS != 0 && !SortedField().empty()) {
    for (const XPGQ& column : SQ) {
      if (column.QNOS == QNOS)
        return PlainHeader(column) + (SortedDescending() ? " (descending)" : "");
    }
  }
  if (FILESEQON) return "File Sequence";
  const BrowseClass* browse = Browse();
  return browse ? browse->OrderName() : std::string();
}

void XPLORECLASS::PRINTBROWSE(std::string_view mode) {
  const bool every_row = mode == "View";
  if (!every_row && mode != "Page") return;
  BrowseClass* browse = Browse();
  Control* list = ListBox();
  if (!browse || !list) return;
  GETCOLUMNINFO();
  if (SQ.empty()) return;

  // The rows: all the browse holds, or those in view as the front end last reported them (all
  // when it never did).
  const std::size_t records = browse->Records();
  std::size_t first = 0;
  std::size_t count = records;
  if (!every_row && list->GetNumber(Prop::TopRow) >= 1 && list->GetNumber(Prop::Items) >= 1) {
    first = std::min(static_cast<std::size_t>(list->GetNumber(Prop::TopRow) - 1), records);
    count = std::min(static_cast<std::size_t>(list->GetNumber(Prop::Items)), records - first);
  }

  // The list's weight and slant; the headers' weight is HEADERSTYLE.
  const long style = PARS.STYLE > 0 ? PARS.STYLE : 400;
  report::ReportFont cell_font{
      .size = kMeasureSize, .bold = style % 0x1000 >= 700, .italic = (style & 0x1000) != 0};
  report::ReportFont header_font{.size = kMeasureSize, .bold = HEADERSTYLE >= 700};
  const report::TextMeasure& measure = report::CurrentTextMeasure();

  // Each column's texts: its header, its widest cells and, printing every row, its total (the
  // stored values summed, never the text a picture made of them).
  std::vector<ColumnTexts> texts;
  std::map<int, ColumnTotal> totals;  // by the column's field in the browse's rows
  for (const XPGQ& column : SQ) {
    texts.push_back({.column = &column, .header = PlainHeader(column)});
    if (every_row && column.TOTALOK && column.QNOS > 0) totals[column.QNOS];
  }
  std::vector<bool> broken;  // of the rows from `first`: a cell holds a line break
  for (std::size_t r = first; r < first + count; ++r) {
    bool breaks = false;
    for (ColumnTexts& t : texts) {
      std::string cell = CellText(r, *t.column);
      breaks = breaks || cell.find_first_of("\r\n") != std::string::npos;
      const long width = measure.Width(cell_font, cell);
      t.Offer(std::move(cell), width);
    }
    broken.push_back(breaks);
    if (totals.empty()) continue;
    const std::vector<std::string> fields = browse->Fields(r);
    for (auto& [qnos, sum] : totals) {
      if (static_cast<std::size_t>(qnos) <= fields.size())
        sum.Add(fields[static_cast<std::size_t>(qnos - 1)]);
    }
  }
  for (ColumnTexts& t : texts) {
    auto total = totals.find(t.column->QNOS);
    if (!t.column->TOTALOK || total == totals.end()) continue;
    t.total =
        CLIP(LEFT(t.column->PICTURE.empty() ? total->second.Text()
                                            : FORMAT(total->second.Text(), t.column->PICTURE)));
  }

  // The columns laid out from those texts at the sizes tried.
  const auto need = [&](std::size_t i, int size) {
    const ColumnTexts& t = texts[i];
    long widest = measure.Width(Sized(header_font, size), t.header);
    for (const auto& cell : t.widest)
      widest = std::max(widest, measure.Width(Sized(cell_font, size), cell.second));
    widest = std::max(widest, measure.Width(Sized(cell_font, size), t.total));
    return widest + kMeasureSlack;
  };
  report::ReportLayout layout;
  layout.title = CLIP(list->OwnerWindow().Title());
  layout.left = layout.right = kSideMargin;
  layout.PutOnPaper(report::SystemPaper(), report::Orientation::Landscape);
  const long print_width = layout.BodyWidth();
  const auto at = [print_width](long x) { return x * print_width / kHeaderPlacesWidth; };

  const int least = std::min(MINFONTSIZE, MAXFONTSIZE);
  const PrintColumns laid = LayOutPrintColumns(texts.size(), need, print_width, least,
                                               std::max(MINFONTSIZE, MAXFONTSIZE));
  cell_font.size = header_font.size = laid.size;

  // The page header: the list's caption, when and how it was printed, its order and filter.
  std::string face = CLIP(PARS.FONT);
  if (face.empty() || face == "MS Sans Serif") face = "Arial";
  const report::ReportFont label_font{.size = kHeaderSize};
  const std::string order = PrintedOrder();
  const std::string filter = FilterExpression();
  report::Band& header = layout.page_header;
  // Each value keeps its distance from its label; only the labels' places spread.
  const long page_at = at(8600), date_at = at(1300), time_at = at(3100), font_at = at(4600);
  const long size_at = at(6800), filter_at = at(4600);
  const long order_width = at(4500) - 600, filter_width = print_width - filter_at - 600;
  header.Font({.size = 14, .bold = true}).Text(layout.title, 0, 0, at(8000));
  header.Font(label_font).Text("Page", page_at, 40).PageNumber("<<<#", page_at + 400, 40, 800);
  header.Text("Report Date", 0, 330)
      .Text("Date:", date_at, 330)
      .Text(DateText(TODAY()), date_at + 450, 330)
      .Text("Time:", time_at, 330)
      .Text(CLIP(LEFT(FORMAT(CLOCK(), "@t1"))), time_at + 450, 330)
      .Text("Font:", font_at, 330)
      .Text(face, font_at + 450, 330, size_at - 50 - (font_at + 450))
      .Text("Size:", size_at, 330)
      .Text(std::to_string(ListFontSize()), size_at + 450, 330);
  if (!every_row) header.Text(std::to_string(count) + " Records", page_at, 330);
  header.Text("Order:", 0, 500).Memo([order] { return order; }, 600, 500, order_width);
  header.Text("Filter:", filter_at, 500)
      .Memo([filter] { return filter; }, filter_at + 600, 500, filter_width);
  const long label_line = measure.LineHeight(label_font);
  const long captions = 500 +
                        label_line * std::max(LinesOf(order, order_width, label_font, measure),
                                              LinesOf(filter, filter_width, label_font, measure)) +
                        110;
  const long line = measure.LineHeight(cell_font);
  long caption_lines = 1;
  header.Font(header_font);
  for (const PrintedColumn& c : laid.columns) {
    const ColumnTexts& t = texts[c.column];
    AlignedMemo(
        header, [&t] { return t.header; }, c.x, captions, c.width, t.column->HJUST);
    caption_lines = std::max(caption_lines, LinesOf(t.header, c.width, header_font, measure));
  }
  const long rule = captions + caption_lines * measure.LineHeight(header_font) + 20;
  header.Line(0, rule, laid.width, rule);
  header.height = rule + 60;

  // One detail per row: each cell as the list shows it, wrapped where its column is narrower
  // than its text, and a line after each column that has a border, as deep as the row.
  std::size_t row = first;
  layout.detail.Font(cell_font);
  bool borders = false;
  for (const PrintedColumn& c : laid.columns) {
    const XPGQ& column = *texts[c.column].column;
    AlignedMemo(
        layout.detail, [this, &row, &column] { return CellText(row, column); }, c.x, 0, c.width,
        column.FJUST);
    borders = borders || column.BORDER;
  }
  std::vector<long> row_lines;  // of the rows from `first`: how many lines each takes
  if (borders) {
    // A row takes one line unless a column is narrowed or a cell holds a line break.
    const bool narrowed = std::any_of(laid.columns.begin(), laid.columns.end(),
                                      [](const PrintedColumn& c) { return c.narrowed; });
    for (std::size_t r = first; r < first + count; ++r) {
      long lines = 1;
      for (const PrintedColumn& c : laid.columns) {
        if (!narrowed && !broken[r - first]) break;
        lines = std::max(
            lines, LinesOf(CellText(r, *texts[c.column].column), c.width, cell_font, measure));
      }
      row_lines.push_back(lines);
    }
    const long deepest =
        row_lines.empty() ? 1 : *std::max_element(row_lines.begin(), row_lines.end());
    for (long lines = 1; lines <= deepest; ++lines) {
      layout.detail.When([&row, &row_lines, first, lines] {
        return row - first < row_lines.size() && row_lines[row - first] == lines;
      });
      for (const PrintedColumn& c : laid.columns) {
        if (!texts[c.column].column->BORDER) continue;
        const long x = c.x + c.width + kPrintColumnGap / 2;
        layout.detail.Line(x, 0, x, line * lines);
      }
    }
    layout.detail.When({});
  }

  // The totals, under their columns after the last row.
  if (every_row && !totals.empty()) {
    report::Band& closing = layout.closing;
    closing.Font(cell_font).Line(0, 40, laid.width, 40);
    if (!texts.front().column->TOTALOK) closing.Text("Total", 0, 80);
    for (const PrintedColumn& c : laid.columns) {
      const ColumnTexts& t = texts[c.column];
      if (!t.column->TOTALOK || t.total.empty()) continue;
      AlignedMemo(
          closing, [&t] { return t.total; }, c.x, 80, c.width, t.column->FJUST);
    }
  }

  report::ReportWriter writer(layout, measure);
  XploreProgress progress;
  if (every_row) progress.Open(count);
  for (; row < first + count; ++row) {
    writer.PrintDetail();
    if (every_row && !progress.Step()) return;  // cancelled: nothing is printed
  }
  progress.Close();
  report::PageImageQueue pages = writer.End();

  const int preview = every_row ? ALLPREVIEW : PAGEPREVIEW;
  if (pages.empty() || preview != 1) {
    FinishReport(pages, false);
  } else if (MYPREVIEWER(pages)) {
    report::PrintPages(pages);
  }
}

}  // namespace vx
