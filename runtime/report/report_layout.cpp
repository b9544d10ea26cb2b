/*
 * Builds bands item by item, and adjusts a finished layout. Each Band call appends an item through
 * Add, which stamps it with the band's current font and condition, so Font and When must come
 * before the items they are meant for. ReportLayout visits every band, including each group's
 * header and footer, to change date pictures or to rescale horizontal positions to a new paper.
 */
#include "runtime/report/report_layout.h"

#include <cctype>
#include <cmath>

namespace vx::report {
namespace {

// The binding is captured and read at each call, so the item shows the variable's value when the
// band prints, not when the layout is built.
std::function<std::string()> Reader(Binding value) {
  return [value] { return value.Get(); };
}

// The leading "@" is optional: "@d3" and "d3" both count as date pictures, while "@s40" and "" do
// not.
bool IsDatePicture(std::string_view picture) {
  if (!picture.empty() && picture.front() == '@') picture.remove_prefix(1);
  return !picture.empty() && std::tolower(static_cast<unsigned char>(picture.front())) == 'd';
}

}  // namespace

BandItem& Band::Add(BandItem::Kind kind, long x, long y, long width, long item_height) {
  BandItem& item = items.emplace_back();
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.width = width;
  item.height = item_height;
  item.font = font_;
  item.shown = shown_;
  return item;
}

Band& Band::Font(ReportFont font) {
  font_ = std::move(font);
  return *this;
}

Band& Band::When(std::function<bool()> shown) {
  shown_ = std::move(shown);
  return *this;
}

Band& Band::Text(std::string_view text, long x, long y, long width, Align align) {
  BandItem& item = Add(BandItem::Kind::Text, x, y, width, 0);
  item.text = std::string(text);
  item.align = align;
  return *this;
}

Band& Band::String(Binding value, std::string_view picture, long x, long y, long width,
                   Align align) {
  return String(Reader(value), picture, x, y, width, align);
}

Band& Band::String(std::function<std::string()> value, std::string_view picture, long x, long y,
                   long width, Align align) {
  BandItem& item = Add(BandItem::Kind::String, x, y, width, 0);
  item.value = std::move(value);
  item.picture = std::string(picture);
  item.align = align;
  return *this;
}

Band& Band::Memo(Binding value, long x, long y, long width) {
  return Memo(Reader(value), x, y, width);
}

Band& Band::Memo(std::function<std::string()> value, long x, long y, long width) {
  Add(BandItem::Kind::Memo, x, y, width, 0).value = std::move(value);
  return *this;
}

Band& Band::Check(std::string_view caption, Binding value, long x, long y) {
  BandItem& item = Add(BandItem::Kind::Check, x, y, 0, 0);
  item.text = std::string(caption);
  item.value = Reader(value);
  return *this;
}

Band& Band::Line(long x1, long y1, long x2, long y2) {
  // The second point is kept as offsets from the first: Line(100, 0, 600, 0) gives width 500 and
  // height 0.
  Add(BandItem::Kind::Line, x1, y1, x2 - x1, y2 - y1);
  return *this;
}

Band& Band::Box(long x, long y, long width, long box_height) {
  Add(BandItem::Kind::Box, x, y, width, box_height);
  return *this;
}

Band& Band::PageNumber(std::string_view picture, long x, long y, long width, Align align) {
  BandItem& item = Add(BandItem::Kind::PageNumber, x, y, width, 0);
  item.picture = std::string(picture);
  item.align = align;
  return *this;
}

void ReportLayout::ForEachBand(const std::function<void(Band&)>& visit) {
  for (Band* band : {&page_header, &page_footer, &detail, &closing}) visit(*band);
  for (GroupBreak& group : groups) {
    visit(group.header);
    visit(group.footer);
  }
}

void ReportLayout::SetDatePictures(std::string_view picture) {
  ForEachBand([&](Band& band) {
    for (BandItem& item : band.items) {
      if (item.kind == BandItem::Kind::String && IsDatePicture(item.picture))
        item.picture = std::string(picture);
    }
  });
}

void ReportLayout::PutOnPaper(const PaperSize& paper, Orientation orientation) {
  // The old body width is taken before the paper changes, since the scale factor is new over old
  // and the margins stay the same.
  const long was = BodyWidth();
  const bool landscape = orientation == Orientation::Landscape;
  paper_width = landscape ? paper.height : paper.width;
  paper_height = landscape ? paper.width : paper.height;
  const long now = BodyWidth();
  // A layout with no room between its margins cannot be scaled, and an unchanged width needs
  // nothing moved.
  if (was <= 0 || now == was) return;
  const auto moved = [&](long x) {
    return std::lround(static_cast<double>(x) * static_cast<double>(now) /
                       static_cast<double>(was));
  };
  ForEachBand([&](Band& band) {
    for (BandItem& item : band.items) {
      // The right edge is taken before x moves, and the width is rebuilt from both scaled edges.
      // From 7500 to 10000 (letter on its side), x 1500 with width 4000 gives x 2000, right edge
      // 7333, width 5333.
      const long right = item.x + item.width;
      item.x = moved(item.x);
      if (item.width != 0) item.width = moved(right) - item.x;
    }
  });
}

}  // namespace vx::report
