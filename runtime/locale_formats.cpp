/*
 * Turns the locale named by the environment into short and long date and time layouts, and fills
 * such layouts for one Moment. Simplify rewrites composite codes first, so LayoutFieldOrder,
 * WithoutSeconds and ExpandLayout only meet simple codes. The formats in use live in one shared
 * pointer guarded by g_mutex. CurrentLocaleFormats loads them from the environment on its first
 * call, and SetLocaleFormats and ScopedLocaleFormats replace them. Each caller holds its own
 * shared pointer, so a replacement never frees formats that are still being read.
 */
#include "runtime/locale_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "runtime/calendar_names.h"

namespace vx {
namespace {

std::mutex g_mutex;
std::shared_ptr<const LocaleFormats> g_formats;  // null until first use

// Replaces the composite codes by their parts, so later steps see only simple codes.
std::string Simplify(const std::string& layout) {
  std::string out;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    // A lone '%' at the very end is copied as it is.
    if (layout[i] != '%' || i + 1 >= layout.size()) {
      out += layout[i];
      continue;
    }
    const char c = layout[++i];
    switch (c) {
      case 'D':
        out += "%m/%d/%y";
        break;
      case 'F':
        out += "%Y-%m-%d";
        break;
      case 'T':
        out += "%H:%M:%S";
        break;
      case 'R':
        out += "%H:%M";
        break;
      case 'r':
        out += "%I:%M:%S %p";
        break;
      default:
        out += '%';
        out += c;
    }
  }
  return out;
}

// The time layout without its seconds: "%H:%M:%S" loses ":%S"; where the seconds carry a unit
// after them instead ("%H時%M分%S秒"), the unit goes with them. Multi-byte text is never split.
std::string WithoutSeconds(const std::string& layout) {
  std::string out = layout;
  const std::size_t s = out.find("%S");
  if (s == std::string::npos) return out;
  // A separator is a single-byte punctuation mark that is neither '%' nor the code letter after a
  // '%'.
  const auto separator = [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(out[i]);
    return c < 0x80 && std::ispunct(c) != 0 && c != '%' && !(i > 0 && out[i - 1] == '%');
  };
  // Tracing "%H:%M:%S": the ':' before "%S" is a separator, so from moves back to 5, and ":%S" is
  // erased, giving "%H:%M".
  std::size_t from = s;
  while (from > 0 && separator(from - 1)) --from;
  std::size_t to = s + 2;
  // The unit after the seconds goes only when no separator came before them. For "%H時%M分%S秒" the
  // byte before "%S" is not below 0x80, so "%S秒" is erased up to the end.
  if (from == s) {
    while (to < out.size() && out[to] != '%' && out[to] != ' ') ++to;
  }
  out.erase(from, to - from);
  return out;
}

}  // namespace

std::string LayoutFieldOrder(const std::string& date_layout) {
  const std::string layout = Simplify(date_layout);
  std::string order;
  for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
    if (layout[i] != '%') continue;
    std::size_t j = i + 1;
    // Only one flag character is skipped here.
    if (layout[j] == '-' || layout[j] == '_' || layout[j] == '0') ++j;
    if (j >= layout.size()) break;
    char field = 0;
    switch (layout[j]) {
      case 'd':
      case 'e':
        field = 'd';
        break;
      case 'm':
      case 'b':
      case 'h':
      case 'B':
        field = 'm';
        break;
      case 'y':
      case 'Y':
        field = 'y';
        break;
      default:
        break;
    }
    // A field that shows twice counts once, where it first appears.
    if (field != 0 && order.find(field) == std::string::npos) order += field;
    // Jumping past the code makes "%%d" read as a percent sign followed by a literal d, not as a
    // day.
    i = j;
  }
  return order;
}

namespace {

void AppendNumber(std::string& out, int value, int width, char pad) {
  const std::string digits = std::to_string(value);
  // A pad of 0 means no padding, and width counts characters, including a minus sign. Example:
  // value 5, width 2, pad '0' gives "05".
  for (std::size_t n = digits.size(); pad != 0 && n < static_cast<std::size_t>(width); ++n)
    out += pad;
  out += digits;
}

}  // namespace

LocaleFormats LocaleFormats::FromLayouts(const std::string& date_layout,
                                         const std::string& time_layout) {
  LocaleFormats f;
  if (!date_layout.empty()) {
    f.short_date = date_layout;
    const std::string order = LayoutFieldOrder(date_layout);
    // A day-first order ("dmy") gives a day-first long date and a year-first order gives a
    // year-first one. Any other order keeps the month-first default.
    if (order.rfind("d", 0) == 0) {
      f.long_date = "%A, %-d %B %Y";
    } else if (order.rfind("y", 0) == 0) {
      f.long_date = "%A, %Y %B %-d";
    }
  }
  if (!time_layout.empty()) {
    f.long_time = Simplify(time_layout);
    f.short_time = WithoutSeconds(f.long_time);
  }
  return f;
}

LocaleFormats LocaleFormats::FromEnvironment() {
  const char* name = nullptr;
  // The first variable that is set and non-empty wins, in this order of precedence.
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const std::string locale_name = name == nullptr ? "" : name;
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX" ||
      locale_name.rfind("C.", 0) == 0) {
    return LocaleFormats{};
  }
  locale_t loc = newlocale(LC_TIME_MASK, locale_name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return LocaleFormats{};
  // The texts are copied into strings before freelocale, because the pointers nl_langinfo_l
  // returns belong to loc.
  const std::string date_layout = nl_langinfo_l(D_FMT, loc);
  const std::string time_layout = nl_langinfo_l(T_FMT, loc);
  freelocale(loc);
  return FromLayouts(date_layout, time_layout);
}

bool LayoutShowsSeconds(std::string_view layout) {
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] != '%') continue;
    std::size_t at = i + 1;
    // Unlike LayoutFieldOrder, any run of flags is skipped here.
    while (at < layout.size() && (layout[at] == '-' || layout[at] == '_' || layout[at] == '0'))
      ++at;
    if (at >= layout.size()) break;
    if (layout[at] == 'S' || layout[at] == 'T' || layout[at] == 'r') return true;
    i = at;  // "%%" is a percent sign, not the start of another field
  }
  return false;
}

std::shared_ptr<const LocaleFormats> CurrentLocaleFormats() {
  // The environment is read under the lock, so concurrent first calls load it only once.
  std::lock_guard lock(g_mutex);
  if (!g_formats)
    g_formats = std::make_shared<const LocaleFormats>(LocaleFormats::FromEnvironment());
  return g_formats;
}

void SetLocaleFormats(const LocaleFormats& formats) {
  // The copy is made before the lock is taken, which keeps the locked section short.
  auto next = std::make_shared<const LocaleFormats>(formats);
  std::lock_guard lock(g_mutex);
  g_formats = std::move(next);
}

// The current formats are captured before the new ones are installed. This first call may also
// load them from the environment.
ScopedLocaleFormats::ScopedLocaleFormats(const LocaleFormats& formats)
    : previous_(CurrentLocaleFormats()) {
  SetLocaleFormats(formats);
}

ScopedLocaleFormats::~ScopedLocaleFormats() {
  std::lock_guard lock(g_mutex);
  // This restores the formats that were current at construction, even if others were set in the
  // meantime. Nested scopes must therefore end in reverse order.
  g_formats = previous_;
}

std::string ExpandLayout(const std::string& layout, const Moment& m) {
  const std::string simple = Simplify(layout);
  std::string out;
  for (std::size_t i = 0; i < simple.size(); ++i) {
    if (simple[i] != '%' || i + 1 >= simple.size()) {
      out += simple[i];
      continue;
    }
    char pad = 0;  // 0 = the code's own padding
    char c = simple[++i];
    // A flag is only taken when a character follows it.
    if ((c == '-' || c == '_' || c == '0') && i + 1 < simple.size()) {
      // '\1' marks "no padding", which keeps it apart from 0, meaning the code's own padding.
      pad = c == '-' ? '\1' : c == '_' ? ' ' : '0';
      c = simple[++i];
    }
    const auto number = [&](int value, int width, char own_pad) {
      const char p = pad == 0 ? own_pad : pad == '\1' ? 0 : pad;
      AppendNumber(out, value, width, p);
    };
    // Hour 0 shows as 12, and hour 13 as 1.
    const int hour12 = m.hours % 12 == 0 ? 12 : m.hours % 12;
    switch (c) {
      case 'd':
        number(m.day, 2, '0');
        break;
      case 'e':
        number(m.day, 2, ' ');
        break;
      case 'm':
        number(m.month, 2, '0');
        break;
      case 'y':
        number(m.year % 100, 2, '0');
        break;
      case 'Y':
        // %Y has no padding of its own, so "%0Y" is needed to show year 59 as "0059".
        number(m.year, 4, 0);
        break;
      case 'b':
      case 'h':
        out += MonthAbbrev(m.month);
        break;
      case 'B':
        out += MonthName(m.month);
        break;
      case 'a':
        out += WeekdayAbbrev(m.weekday);
        break;
      case 'A':
        out += WeekdayName(m.weekday);
        break;
      case 'H':
        number(m.hours, 2, '0');
        break;
      case 'I':
        number(hour12, 2, '0');
        break;
      case 'M':
        number(m.minutes, 2, '0');
        break;
      case 'S':
        number(m.seconds, 2, '0');
        break;
      case 'p':
        out += m.hours < 12 ? "AM" : "PM";
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '%':
        out += '%';
        break;
      default:
        out += '%';
        out += c;  // unknown codes stay as written
    }
  }
  return out;
}

}  // namespace vx
