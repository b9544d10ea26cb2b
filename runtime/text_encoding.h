// Text encodings the program meets in files written elsewhere: UTF-8 (its own, checked here),
// the UTF-8 byte-order mark that spreadsheets put at the start of a "CSV UTF-8" file, and
// Windows-1252 (the Western code page of older programs, a superset of Latin-1's printable
// characters).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Appends code point `cp` as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

// True when `text` is well-formed UTF-8: no stray continuation byte, no cut-off sequence, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// The code point of a Windows-1252 byte; the five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) give U+FFFD.
std::uint32_t FromCp1252(unsigned char c);
// Windows-1252 text as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace vx
