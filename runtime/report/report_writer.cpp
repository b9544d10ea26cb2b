/*
 * Turns a report layout's bands into page images. Lay measures a band's items into positions
 * relative to the band's top, and PlaceAt copies them onto the open page below a given top. Place
 * decides whether a band fits, starts a new page, or splits a memo over pages. StartPage and
 * FinishPage bracket each page: they fix body_top_ and body_bottom_ from the header and footer
 * heights, and the footer is placed only when the page closes. PrintDetail prints group footers
 * and headers when group keys change, and End closes the open groups and page, then resets the
 * run.
 */
#include "runtime/report/report_writer.h"

#include <algorithm>

#include "platform/trimmed.h"
#include "runtime/pictures.h"

namespace vx::report {
namespace {

// Blank and a trimmed "0" leave the box empty; anything else ticks it, so "1" and " yes " tick but
// " 0 " does not.
bool Ticked(const std::string& value) {
  const std::string v(Trimmed(value));
  return !v.empty() && v != "0";
}

}  // namespace

ReportWriter::ReportWriter(const ReportLayout& layout, const TextMeasure& measure)
    : layout_(layout), measure_(measure) {}

// The band's height grows to its lowest item, so an item placed below the declared height makes
// the band taller; memos are kept apart as wrapped lines so Place can split them.
ReportWriter::Laid ReportWriter::Lay(const Band& band) const {
  Laid laid;
  laid.height = band.height;
  for (const BandItem& item : band.items) {
    // An item whose shown callback answers false takes no room and adds no height.
    if (item.shown && !item.shown()) continue;
    PageItem out;
    out.x = layout_.left + item.x;
    out.y = item.y;
    out.width = item.width;
    out.height = item.height;
    out.font = item.font;
    out.align = item.align;
    const long line = LineHeight(item.font);
    // For example, paper 2100, right margin 100 and x 1800 give 200; an item past the margin gets
    // 0, never a negative width.
    const long room = std::max(layout_.paper_width - layout_.right - out.x, 0L);  // to the margin
    switch (item.kind) {
      case BandItem::Kind::Text:
      case BandItem::Kind::String:
      case BandItem::Kind::PageNumber: {
        if (item.kind == BandItem::Kind::Text) {
          out.text = item.text;
        } else if (item.kind == BandItem::Kind::String) {
          const std::string value = item.value ? item.value() : std::string();
          out.text = Trimmed(item.picture.empty() ? value : FORMAT(value, item.picture));
        } else {
          const int page = PageNumber();
          // A picture starting with '@' formats the number; any other picture is ignored and the
          // plain number printed.
          out.text = item.picture.starts_with('@') ? Trimmed(FORMAT(page, item.picture))
                                                   : std::to_string(page);
        }
        // A text keeps within its width and the page's: what would run on over the next
        // column or off the paper is cut.
        out.width = out.width > 0 ? std::min(out.width, room) : room;
        out.text = FitText(out.text, out.width, item.font, measure_);
        if (item.width == 0) out.width = measure_.Width(item.font, out.text);
        out.height = line;
        break;
      }
      case BandItem::Kind::Memo: {
        Laid::MemoLines memo;
        memo.model = out;
        memo.model.width = std::min(out.width, room);
        memo.model.height = line;
        memo.lines = WrapText(item.value ? item.value() : std::string(), memo.model.width,
                              item.font, measure_);
        // Each wrapped line adds one line height: three lines at y 50 with line height 100 make
        // the band at least 350 high.
        laid.height = std::max(laid.height, item.y + line * static_cast<long>(memo.lines.size()));
        laid.memos.push_back(std::move(memo));
        // continue skips the fixed list and the height update below, since the memo's height was
        // counted just above.
        continue;
      }
      case BandItem::Kind::Check: {
        out.kind = PageItem::Kind::Check;
        out.text = item.text;
        out.checked = Ticked(item.value ? item.value() : std::string());
        out.height = line * 4 / 5;
        // With line height 100 the box is 80 high and the caption starts 80 + 33 = 113 units in.
        const long box = out.height + line / 3;
        out.text = FitText(item.text, std::max(room - box, 0L), item.font, measure_);
        out.width = box + measure_.Width(item.font, out.text);
        laid.height = std::max(laid.height, item.y + line);
        break;
      }
      case BandItem::Kind::Line:
        out.kind = PageItem::Kind::Line;
        break;
      case BandItem::Kind::Box:
        out.kind = PageItem::Kind::Box;
        break;
    }
    // A negative height counts as zero, so an item never pulls the band's bottom above its own
    // top.
    laid.height = std::max(laid.height, out.y + std::max(out.height, 0L));
    laid.fixed.push_back(std::move(out));
  }
  return laid;
}

void ReportWriter::PlaceAt(const Band& band, long top) {
  const Laid laid = Lay(band);
  for (PageItem item : laid.fixed) {
    item.y += top;
    page_->items.push_back(std::move(item));
  }
  // Memo lines are stacked one line height apart with no page check, which suits only bands that
  // must stay on one page.
  for (const Laid::MemoLines& memo : laid.memos) {
    long y = top + memo.model.y;
    for (const std::string& line : memo.lines) {
      PageItem item = memo.model;
      item.y = y;
      item.text = line;
      page_->items.push_back(std::move(item));
      y += memo.model.height;
    }
  }
}

void ReportWriter::StartPage() {
  page_.emplace();
  page_->width = layout_.paper_width;
  page_->height = layout_.paper_height;
  y_ = layout_.top;
  PlaceAt(layout_.page_header, y_);
  y_ += Lay(layout_.page_header).height;
  body_top_ = y_;
  // The footer's room is reserved now, though the footer itself is laid and placed only in
  // FinishPage.
  body_bottom_ = layout_.paper_height - layout_.bottom - Lay(layout_.page_footer).height;
}

void ReportWriter::FinishPage() {
  // The footer goes on before the page joins pages_, so a page number in it still counts this
  // page: with two pages finished it shows 3.
  PlaceAt(layout_.page_footer, body_bottom_);
  pages_.push_back(std::move(*page_));
  page_.reset();
}

void ReportWriter::Place(const Band& band) {
  // A requested break waits for the next band and is dropped while the page holds nothing below
  // its header, so no blank page results.
  if (break_before_next_ && PageHoldsBands()) FinishPage();
  break_before_next_ = false;
  if (!page_) StartPage();
  Laid laid = Lay(band);
  if (y_ + laid.height > body_bottom_ && PageHoldsBands()) {
    // A band that does not fit starts a page, unless its memo can begin here: it needs room for
    // its first line.
    long first_part = laid.height;
    for (const Laid::MemoLines& memo : laid.memos) {
      if (!memo.lines.empty()) first_part = std::min(first_part, memo.model.y + memo.model.height);
    }
    // A band with memos stays when its earliest memo line fits: with y_ 900 and body_bottom_ 1000,
    // a memo at band y 0 with line height 80 needs 980 and stays.
    if (laid.memos.empty() || y_ + first_part > body_bottom_) {
      FinishPage();
      StartPage();
    }
  }
  // A band without memos is placed whole here even when taller than a fresh page's body; only
  // memos are split.
  if (y_ + laid.height <= body_bottom_ || laid.memos.empty()) {
    PlaceAt(band, y_);
    y_ += laid.height;
    return;
  }
  // The memo goes on over the pages: each page takes the lines that fit below its top.
  for (PageItem item : laid.fixed) {
    item.y += y_;
    page_->items.push_back(std::move(item));
  }
  // next[m] is the index of memo m's first unplaced line, kept across pages.
  std::vector<std::size_t> next(laid.memos.size(), 0);
  bool first = true;
  while (true) {
    // After the first page, top is body_top_, memos start right at it, and the fixed items are not
    // repeated.
    const long top = y_;
    long lowest = 0;
    if (first) {
      for (const PageItem& item : laid.fixed) lowest = std::max(lowest, item.y + item.height);
    }
    bool remaining = false;
    for (std::size_t m = 0; m < laid.memos.size(); ++m) {
      const Laid::MemoLines& memo = laid.memos[m];
      const long offset = first ? memo.model.y : 0;
      const long step = memo.model.height;
      long placed = 0;
      // With top 700, step 100 and body_bottom_ 1000, lines go at 700, 800 and 900; the fourth
      // would end at 1100 and waits for the next page.
      while (next[m] < memo.lines.size()) {
        const long y = top + offset + placed * step;
        // A page too short for even one line still takes one, so the run always ends.
        if (y + step > body_bottom_ && !(placed == 0 && top == body_top_)) break;
        PageItem item = memo.model;
        item.y = y;
        item.text = memo.lines[next[m]++];
        page_->items.push_back(std::move(item));
        ++placed;
      }
      lowest = std::max(lowest, offset + placed * step);
      remaining = remaining || next[m] < memo.lines.size();
    }
    if (!remaining) {
      // lowest is the bottom of the tallest memo part, or of the fixed items on the first page,
      // measured from top.
      y_ = std::min(top + lowest, body_bottom_);
      return;
    }
    FinishPage();
    StartPage();
    first = false;
  }
}

void ReportWriter::Print(const Band& band) {
  if (band.empty()) return;
  Place(band);
}

void ReportWriter::NewPage() { break_before_next_ = true; }

void ReportWriter::PrintDetail() {
  ++records_;
  const std::vector<GroupBreak>& groups = layout_.groups;
  std::vector<std::string> keys;
  keys.reserve(groups.size());
  for (const GroupBreak& group : groups) keys.push_back(group.key ? group.key() : std::string());
  // On the run's first record every header prints, with no footers and no page break.
  const bool first = keys_.empty() && !groups.empty() && records_ == 1;
  std::size_t from = 0;
  if (!first) {
    while (from < keys.size() && from < keys_.size() && keys[from] == keys_[from]) ++from;
    // from is the length of the unchanged key prefix: with previous keys {N, A} and new keys {N,
    // B}, from is 1, so only the inner group's footer and header print.
    for (std::size_t i = groups.size(); i-- > from;) Print(groups[i].footer);
  }
  for (std::size_t i = from; i < groups.size(); ++i) {
    if (groups[i].new_page && !first) NewPage();
    Print(groups[i].header);
  }
  keys_ = std::move(keys);
  Print(layout_.detail);
}

PageImageQueue ReportWriter::End() {
  // Footers print only after a record, since no group is open otherwise; they go innermost first.
  if (records_ > 0) {
    for (std::size_t i = layout_.groups.size(); i-- > 0;) Print(layout_.groups[i].footer);
  }
  Print(layout_.closing);
  if (page_) FinishPage();
  PageImageQueue queue;
  queue.title = layout_.title;
  queue.pages = std::move(pages_);
  // A moved-from vector is valid but unspecified, so it is cleared for the next run.
  pages_.clear();
  // Resetting taken_ makes the next run number its pages from 1.
  taken_ = 0;
  keys_.clear();
  records_ = 0;
  break_before_next_ = false;
  return queue;
}

}  // namespace vx::report
