/*
 * Lays a RichDocument out on page images: each paragraph is cut into pieces, placed left to right,
 * wrapped into lines, and each finished line is aligned and put on the open page. Layout carries
 * that page and the running y_ from one paragraph to the next, and opens a new page when a line
 * would cross the bottom margin. Construct it once, call Paragraph for each paragraph in order,
 * then call Finish once.
 */
#include "datadll/addons/rich_document_pages.h"

#include <algorithm>

#include "runtime/report/text_measure.h"

namespace vx {
namespace {

// Default tab spacing in page units, counted from the left margin; it is used only when none of
// the paragraph's own stops lies past the pen.
constexpr long kDefaultTab = 500;

// There are 1440 twips to the inch; multiplying before dividing means the integer division
// truncates only once.
long Units(int twips) { return twips * report::kUnitsPerInch / 1440; }

// Format sizes are in twips, 20 to the point, so 240 gives a 12.0 point font.
report::ReportFont FontOf(const RichCharFormat& f) {
  report::ReportFont font;
  font.face = f.font;
  font.size = f.size / 20.0;
  font.bold = f.bold;
  font.italic = f.italic;
  font.underline = f.underline;
  return font;
}

// A piece of a line: a word with the blanks after it, or a tab.
struct Piece {
  std::string text;
  RichCharFormat format;
  bool tab = false;
};

// A piece ends where a non-blank follows a blank, so "ab  cd" gives "ab  " and "cd", and a run's
// leading blanks form a piece of their own. Pieces never cross runs, so each piece keeps a single
// format.
std::vector<Piece> Pieces(const RichParagraph& p) {
  std::vector<Piece> out;
  for (const RichRun& run : p.runs) {
    std::string word;
    auto flush = [&] {
      if (!word.empty()) out.push_back({word, run.format});
      word.clear();
    };
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const char c = run.text[i];
      if (c == '\t') {
        flush();
        out.push_back({"", run.format, true});
        continue;
      }
      if (c != ' ' && !word.empty() && word.back() == ' ') flush();
      word += c;
    }
    flush();
  }
  return out;
}

class Layout {
 public:
  Layout(const RichPageMargins& margins, const report::PaperSize& paper)
      : m_(margins), paper_(paper), y_(margins.top) {
    page_ = BlankPage();
  }

  std::vector<report::PageImage> pages;

  // Needs at least one run, because the first run's format gives the bullet font and the base line
  // height. A negative right indent counts as none.
  void Paragraph(const RichParagraph& p) {
    const report::TextMeasure& measure = report::CurrentTextMeasure();
    const long left = m_.left + Units(p.start_indent);
    const long next_left = left + Units(p.offset);
    const long right = page_.width - m_.right - std::max(0L, Units(p.right_indent));
    std::vector<report::PageItem> line;
    long x = left, height = measure.LineHeight(FontOf(p.runs.front().format));
    bool first = true;
    // The shift is the room between the last item's right edge and right: with right 7500 and used
    // 6500 it is 500 when centred and 1000 when right-aligned. An overlong line's negative shift
    // becomes 0. A line that would cross the bottom margin moves whole to a new page.
    auto end_line = [&] {
      const long line_left = first ? left : next_left;
      const long used = line.empty() ? line_left : line.back().x + line.back().width;
      const long shift = p.alignment == RichAlign::Center  ? (right - used) / 2
                         : p.alignment == RichAlign::Right ? right - used
                                                           : 0;
      if (y_ + height > page_.height - m_.bottom) NewPage();
      for (report::PageItem& item : line) {
        item.x += std::max(0L, shift);
        item.y = y_ + item.height;  // a text's height holds its raise until the line is placed
        item.height = 0;
        page_.items.push_back(std::move(item));
      }
      y_ += height;
      line.clear();
      first = false;
      x = next_left;
      height = measure.LineHeight(FontOf(p.runs.front().format));
    };
    if (p.bullet) {
      report::PageItem bullet;
      bullet.text = "\u2022";
      bullet.font = FontOf(p.runs.front().format);
      bullet.x = left;
      bullet.width = measure.Width(bullet.font, bullet.text);
      line.push_back(bullet);
      x = std::max(next_left, left + bullet.width + 60);
    }
    for (const Piece& piece : Pieces(p)) {
      const report::ReportFont font = FontOf(piece.format);
      // p.tabs are twips from the left margin, checked in their own order, and the first one past
      // x wins. Otherwise, with x 730 past the margin, (730/500 + 1) * 500 moves the pen to 1000.
      if (piece.tab) {
        long stop = 0;
        for (int t : p.tabs) {
          if (m_.left + Units(t) > x) {
            stop = m_.left + Units(t);
            break;
          }
        }
        if (!stop) stop = m_.left + ((x - m_.left) / kDefaultTab + 1) * kDefaultTab;
        x = stop;
        continue;
      }
      long width = measure.Width(font, piece.text);
      std::string text = piece.text;
      // An overflowing word starts a new line unless the line is still empty.
      if (x + width > right && !line.empty()) end_line();
      // A word longer than the line is cut where the line ends.
      while (x + width > right && text.size() > 1) {
        const auto cut = report::WrapText(text, right - x, font, measure);
        if (cut.empty()) break;
        Add(line, cut.front(), font, piece.format, x, height, measure);
        text = text.substr(std::min(text.size(), cut.front().size()));
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        end_line();
        width = measure.Width(font, text);
      }
      if (!text.empty()) Add(line, text, font, piece.format, x, height, measure);
    }
    // Always called, so a paragraph with no text still moves y_ down by one line.
    end_line();
  }

  // Pushes the open page even when it is empty, so at least one page comes back; it moves the
  // pages out, so call it only once.
  std::vector<report::PageImage> Finish() {
    pages.push_back(std::move(page_));
    return std::move(pages);
  }

 private:
  // x moves by the width that includes trailing blanks, while the item's own width leaves them
  // out. A piece of blanks alone adds no item but still moves x. The line height grows to the
  // tallest font on the line.
  void Add(std::vector<report::PageItem>& line, const std::string& text,
           const report::ReportFont& font, const RichCharFormat& f, long& x, long& height,
           const report::TextMeasure& measure) {
    report::PageItem item;
    item.text = text;
    // The blanks after a word move the next one on; the page shows the word alone.
    while (!item.text.empty() && item.text.back() == ' ') item.text.pop_back();
    item.font = font;
    item.x = x;
    item.width = measure.Width(font, item.text);
    item.height = -Units(f.offset);
    if (!item.text.empty()) line.push_back(item);
    x += measure.Width(font, text);
    height = std::max(height, measure.LineHeight(font));
  }

  void NewPage() {
    pages.push_back(std::move(page_));
    page_ = BlankPage();
    y_ = m_.top;
  }

  report::PageImage BlankPage() const {
    report::PageImage page;
    page.width = paper_.width;
    page.height = paper_.height;
    return page;
  }

  RichPageMargins m_;
  report::PaperSize paper_;
  report::PageImage page_;
  long y_;
};

}  // namespace

std::vector<report::PageImage> RichDocumentPages(const RichDocument& doc,
                                                 const RichPageMargins& margins,
                                                 const report::PaperSize& paper) {
  Layout layout(margins, paper);
  for (const RichParagraph& p : doc.Paragraphs()) layout.Paragraph(p);
  return layout.Finish();
}

}  // namespace vx
