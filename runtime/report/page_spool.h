// The finished pages of a report run kept on disk, so that a run of any length holds in memory
// only the page being shown and the place of each page in the file.
//
//   PageSpool spool("Schedule in Brief");
//   spool.Add(std::move(page));          // as the writer finishes each page
//   PageImage shown = spool.Page(0);     // read back one page
//   PageImageQueue all = spool.Queue();  // every page, for the printer
//
// The pages go to an anonymous temporary file in their text form (PageImageText); the system
// removes the file when the spool goes, or when the program ends without removing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/report/page_image.h"

namespace vx::report {

class PageSpool {
 public:
  explicit PageSpool(std::string title = {});

  void Add(const PageImage& page);
  std::size_t size() const { return offsets_.size(); }
  bool empty() const { return offsets_.empty(); }
  // Page `index` (from 0) as it was added; an index past the end is a programming error.
  PageImage Page(std::size_t index) const;
  // Every page in order, with the spool's title: the queue a print request hands over.
  PageImageQueue Queue() const;

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string title_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::vector<std::int64_t> offsets_;  // where each page's text begins; the end comes last
  std::int64_t end_ = 0;
};

}  // namespace vx::report
