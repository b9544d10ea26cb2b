#include "runtime/report/paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "platform/trimmed.h"
#include "platform/user_file.h"
#include "runtime/text_functions.h"

namespace vx::report {
namespace {

constexpr double kMillimetresPerInch = 25.4;

long FromMillimetres(double mm) { return std::lround(mm * 1000 / kMillimetresPerInch); }

PaperSize Metric(const char* name, int width, int height) {
  return {name, FromMillimetres(width), FromMillimetres(height)};
}

std::span<const PaperSize> KnownPapers() {
  static const PaperSize kPapers[] = {
      // letter first: the paper when nothing names one
      {"Letter", 8500, 11000},   {"Legal", 8500, 14000}, {"Executive", 7250, 10500},
      {"Tabloid", 11000, 17000}, Metric("A3", 297, 420), Metric("A4", 210, 297),
      Metric("A5", 148, 210),    Metric("B5", 176, 250),
  };
  return kPapers;
}

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The paper a papersize file names: its first line that is neither blank nor a comment. The
// file is read only when it is a regular file of a papersize file's size: a name pointing at a
// folder, a pipe (which would block the printing thread) or a device names no paper.
std::string NameInFile(const std::string& file) {
  constexpr std::uint64_t kLargestPapersizeFile = 64 * 1024;
  platform::UserFile in = platform::UserFile::Open(file, kLargestPapersizeFile);
  std::string text;
  if (!in.ok() || !in.ReadAll(text)) return {};
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string name(Trimmed(line));
    if (!name.empty() && name.front() != '#') return name;
  }
  return {};
}

// The locale the LC_PAPER category resolves to, as setlocale would take it from the
// environment; nothing for the C and POSIX locales, which name no country's paper.
std::string PaperLocaleName() {
  std::string name = Getenv("LC_ALL");
  if (name.empty()) name = Getenv("LC_PAPER");
  if (name.empty()) name = Getenv("LANG");
  if (name == "C" || name == "POSIX" || name.starts_with("C.")) return {};
  return name;
}

// LC_PAPER's page size from the locale's data, when the locale is installed.
std::optional<PaperSize> LocalePaper() {
  const std::string name = PaperLocaleName();
  if (name.empty()) return std::nullopt;
  const locale_t locale = newlocale(LC_PAPER_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) return std::nullopt;
  // These two items are whole numbers of millimetres carried in the pointer's place.
  const auto number = [locale](nl_item item) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, locale)));
  };
  const int width = number(_NL_PAPER_WIDTH), height = number(_NL_PAPER_HEIGHT);
  freelocale(locale);
  if (width <= 0 || height <= 0) return std::nullopt;
  return PaperOfMillimetres(width, height);
}

}  // namespace

PaperSize LetterPaper() { return KnownPapers().front(); }

std::optional<PaperSize> PaperNamed(std::string_view name) {
  const std::string wanted = UPPER(std::string(Trimmed(name)));
  for (const PaperSize& paper : KnownPapers()) {
    if (UPPER(paper.name) == wanted) return paper;
  }
  return std::nullopt;
}

PaperSize PaperOfMillimetres(int width, int height) {
  const auto near = [](long units, int mm) {
    return std::fabs(units * kMillimetresPerInch / 1000 - mm) <= 1;
  };
  for (const PaperSize& paper : KnownPapers()) {
    if (near(paper.width, width) && near(paper.height, height)) return paper;
  }
  return {std::to_string(width) + "x" + std::to_string(height) + "mm", FromMillimetres(width),
          FromMillimetres(height)};
}

PaperSize ChoosePaper(const PaperSources& sources) {
  if (auto paper = PaperNamed(sources.environment)) return *paper;
  if (auto paper = PaperNamed(sources.user_file)) return *paper;
  if (sources.locale) return *sources.locale;
  if (auto paper = PaperNamed(sources.system_file)) return *paper;
  return LetterPaper();
}

PaperSources ReadPaperSources() {
  PaperSources sources;
  sources.environment = Getenv("PAPERSIZE");
  std::string config = Getenv("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') {
    const std::string home = Getenv("HOME");
    config = home.empty() ? std::string() : home + "/.config";
  }
  if (!config.empty()) sources.user_file = NameInFile(config + "/papersize");
  sources.locale = LocalePaper();
  const std::string system = Getenv("PAPERCONF");
  sources.system_file = NameInFile(system.empty() ? "/etc/papersize" : system);
  return sources;
}

PaperSize SystemPaper() { return ChoosePaper(ReadPaperSources()); }

}  // namespace vx::report
