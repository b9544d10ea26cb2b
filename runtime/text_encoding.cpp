/*
 * Converts Windows-1252 text to UTF-8 and checks UTF-8. FromCp1252 maps one byte to a code point,
 * using the table for 0x80–0x9F. AppendUtf8 encodes that code point. Cp1252ToUtf8 chains the two
 * over each byte. IsUtf8 decodes each sequence in turn and stops at the first bad one.
 */
#include "runtime/text_encoding.h"

namespace vx {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Two bytes carry 11 bits: for cp 0xE9, 0xC0|3 gives 0xC3 and 0x80|0x29 gives 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte sets the length and payload bits; `least` is the smallest code point that
    // length may carry, so C0 80 (cp 0) fails at the range check as overlong.
    std::size_t length = 0;
    std::uint32_t cp = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before any byte past it is read.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Lead bytes F5–F7 pass the mask above but fail here, their value being over U+10FFFF.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::uint32_t FromCp1252(unsigned char c) {
  // Bytes outside 0x80–0x9F are their own code point, as in Latin-1.
  return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // Every byte at 0x80 or above grows to two or three bytes, so an eighth more only guesses the
  // size.
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) AppendUtf8(out, FromCp1252(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace vx
