/*
 * Keeps a report's pages in a temporary file instead of memory. Add writes each page's text at the
 * file's end and records the offset where it began. Page reads back the bytes from that offset to
 * the next one (or to the end) and parses them. Queue reads every page back in order. Reading and
 * writing share one file position, so each operation seeks before it acts.
 */
#include "runtime/report/page_spool.h"

#include <stdexcept>
#include <utility>

namespace vx::report {

PageSpool::PageSpool(std::string title) : title_(std::move(title)), file_(std::tmpfile()) {
  if (!file_) throw std::runtime_error("no temporary file for a report's pages");
}

void PageSpool::Add(const PageImage& page) {
  const std::string text = PageImageText(page);
  std::FILE* file = file_.get();
  if (fseeko(file, end_, SEEK_SET) != 0 ||
      std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    throw std::runtime_error("a report's page could not be written to its temporary file");
  }
  offsets_.push_back(end_);
  end_ += static_cast<std::int64_t>(text.size());
}

PageImage PageSpool::Page(std::size_t index) const {
  const std::int64_t from = offsets_.at(index);
  // The last page ends at end_, any other at the next page's offset: with offsets {0, 120} and
  // end_ 300, page 1 spans bytes 120 to 300.
  const std::int64_t to = index + 1 < offsets_.size() ? offsets_[index + 1] : end_;
  std::string text(static_cast<std::size_t>(to - from), '\0');
  std::FILE* file = file_.get();
  // Pushes out pending writes, so that pages just added are in the file before they are read.
  std::fflush(file);
  if (fseeko(file, from, SEEK_SET) != 0 ||
      std::fread(text.data(), 1, text.size(), file) != text.size()) {
    throw std::runtime_error("a report's page could not be read back from its temporary file");
  }
  std::optional<PageImage> page = ReadPageImageText(text);
  if (!page) throw std::runtime_error("a report's page came back damaged from its temporary file");
  return std::move(*page);
}

PageImageQueue PageSpool::Queue() const {
  PageImageQueue queue;
  queue.title = title_;
  queue.pages.reserve(offsets_.size());
  for (std::size_t i = 0; i < offsets_.size(); ++i) queue.pages.push_back(Page(i));
  return queue;
}

}  // namespace vx::report
