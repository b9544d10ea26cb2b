// The page-image previewer: a report's pages shown one at a time, with the answer whether the
// user wants them printed.
//
// PRINTPREVIEW opens "Print Preview" on the calling thread over the queue's pages: a row of
// First, Previous, "Page N of M", Next, Last, the zoom (the whole page, or a percent of the
// paper's size), Print and Close, and below it the page, which the front end draws from its
// display list (a PageImage control). It answers 1 exactly when the user pressed Print; Close,
// Esc and the close box answer 0, and so does an empty queue, which opens no window. The
// caller prints the pages (report::PrintPages) when it answers 1. The window keeps its place
// in ".\POSITION.INI" under "PrintPreview".
//
// The pages may still be in the making (PreviewPages): the window opens on the first page and
// the pages come in while the user looks, made a tick's work at a time on the window's timer so
// that the thread's window and the other threads stay lively. Until the last is made the count
// reads "Page 1 of 17..." and grows, and Next and Last reach the pages made so far. Print asked
// meanwhile waits for the last page, then prints them all; closing stops the making at once.
//
// HANDLECOPIES sets the copies the queue prints as; SUPPORTED answers whether the printer
// takes a copy count itself: always, since the print request hands copies and collation to the
// print system with the pages (PROPPRINT_Copies).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/report/page_image.h"

namespace vx {

// Pages for the previewer that may still be in the making.
class PreviewPages {
 public:
  virtual ~PreviewPages() = default;
  virtual std::size_t Made() const = 0;
  // The last page is made: Made() is the count.
  virtual bool Complete() const = 0;
  // Page `index` from 0, below Made().
  virtual report::PageImage Page(std::size_t index) const = 0;
  // About one timer tick's work of making pages; called only while not complete.
  virtual void MakeMore() = 0;
};

inline constexpr long PROPPRINT_Copies = 0x7A01;

// `zoom`: 0 the whole page fits the window, else a percent of the paper's real size.
std::uint8_t PRINTPREVIEW(const report::PageImageQueue& queue, short zoom = 0);
// The same over pages that may still be in the making; nothing made yet opens no window.
std::uint8_t PRINTPREVIEW(PreviewPages& pages, short zoom = 0);
void HANDLECOPIES(report::PageImageQueue& queue, long copies);
long SUPPORTED(long property);

}  // namespace vx
