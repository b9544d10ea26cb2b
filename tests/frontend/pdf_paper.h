// The papers the print tests run a report on, chosen as a user chooses one ($PAPERSIZE, which
// comes before every other paper setting), and the paper a PDF file's page is on, as poppler's
// pdfinfo names it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/command_run.h"

namespace vx::test {

struct TestPaper {
  const char* setting;   // $PAPERSIZE
  const char* name;      // as pdfinfo names it
  double width, height;  // upright, in points
};

inline constexpr TestPaper kTestPapers[] = {{"letter", "letter", 612, 792},
                                            {"a4", "A4", 595.28, 841.89}};

// The "Page size:" line of pdfinfo's answer for `file` ("612 x 792 pts (letter)").
inline std::string PdfPageSize(const std::string& file) {
  const CommandRun info = RunCommandLine("pdfinfo '" + file + "'");
  EXPECT_EQ(info.status, 0) << "pdfinfo (poppler-utils) is needed: scripts/install-deps.sh";
  const std::size_t at = info.output.find("Page size:");
  if (at == std::string::npos) return info.output;
  const std::size_t from = info.output.find_first_not_of(' ', at + 10);
  return info.output.substr(from, info.output.find('\n', from) - from);
}

// The page of `file` is `paper`, upright or on its side.
inline void ExpectPdfOnPaper(const std::string& file, const TestPaper& paper, bool landscape) {
  const std::string size = PdfPageSize(file);
  EXPECT_NE(size.find("(" + std::string(paper.name) + ")"), std::string::npos) << size;
  const double width = std::stod(size), height = std::stod(size.substr(size.find('x') + 1));
  EXPECT_EQ(width > height, landscape) << size;
  EXPECT_NEAR(landscape ? height : width, paper.width, 1) << size;
}

}  // namespace vx::test
