/*
 * Writes CSV fields with doubled quotes, and reads records from a stream one byte at a time,
 * counting bytes and lines. A quoted field may hold commas and line breaks. Next reads one record
 * per call until input runs out, and ReadCsvText collects them all from a text.
 */
#include "runtime/csv.h"

#include <sstream>

namespace vx {

// A quote inside is doubled: he"y becomes "he""y", and `first` leaves out the leading comma.
void CsvAppendField(std::string& line, std::string_view text, bool quote, bool first) {
  if (!first) line += ',';
  if (!quote) {
    line.append(text);
    return;
  }
  // Appended a run at a time between the quotes it doubles: most fields hold none.
  line += '"';
  for (std::size_t at; (at = text.find('"')) != std::string_view::npos;) {
    line.append(text.substr(0, at + 1));
    line += '"';
    text.remove_prefix(at + 1);
  }
  line.append(text);
  line += '"';
}

std::string CsvQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  CsvAppendField(out, text, true, true);
  return out;
}

// A comma, quote, CR or LF cannot be written bare.
bool CsvNeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// An optional minus, digits, and a point only when digits follow: "-12.5" passes, while "7.", "+1"
// and "" fail.
bool CsvPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t digits_from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_from) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t places_from = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == places_from) return false;
  }
  return i == text.size();
}

int CsvReader::Get() {
  // Reads the stream buffer directly; with no buffer the input counts as ended.
  const int c = in_.rdbuf() ? in_.rdbuf()->sbumpc() : std::char_traits<char>::eof();
  if (c == std::char_traits<char>::eof()) return -1;
  ++bytes_;
  return c;
}

int CsvReader::Peek() {
  const int c = in_.rdbuf() ? in_.rdbuf()->sgetc() : std::char_traits<char>::eof();
  return c == std::char_traits<char>::eof() ? -1 : c;
}

bool CsvReader::Next(CsvRecord& record) {
  record.fields.clear();
  record.unterminated = false;
  // The record gets the line it starts on, before its own breaks are counted.
  record.line = line_;
  int c = Get();
  if (c < 0) return false;
  // The line break that ends the record; a CR may be followed by its LF.
  auto end_of_line = [&](int ch) {
    if (ch == '\r' && Peek() == '\n') Get();
    ++line_;
  };
  // A blank line is a record with no fields.
  if (c == '\n' || c == '\r') {  // a blank line: a record without fields
    end_of_line(c);
    return true;
  }
  CsvField field;
  bool in_quotes = false;
  bool at_field_start = true;
  for (;; c = Get()) {
    if (c < 0) {
      // Input that ends inside quotes is flagged, and the partial field is still kept.
      record.unterminated = in_quotes;
      record.fields.push_back(std::move(field));
      return true;
    }
    const char ch = static_cast<char>(c);
    if (in_quotes) {
      if (ch == '"') {
        // A doubled quote inside a quoted field stands for one quote.
        if (Peek() == '"') {
          Get();
          field.text += '"';
        } else {
          in_quotes = false;
        }
      } else {
        // Breaks inside quotes still count as lines, with a CRLF counted once.
        if (ch == '\n' || (ch == '\r' && Peek() != '\n')) ++line_;
        field.text += ch;
      }
      continue;
    }
    if (ch == ',') {
      record.fields.push_back(std::move(field));
      field = CsvField{};
      at_field_start = true;
      continue;
    }
    if (ch == '\n' || ch == '\r') {
      end_of_line(c);
      record.fields.push_back(std::move(field));
      return true;
    }
    // A quote opens a quoted field only at its start; elsewhere it is kept as text, so a"b stays
    // a"b.
    if (ch == '"' && at_field_start) {
      in_quotes = true;
      field.quoted = true;
    } else {
      field.text += ch;
    }
    at_field_start = false;
  }
}

std::vector<CsvRecord> ReadCsvText(std::string_view text) {
  std::istringstream in{std::string(text)};
  CsvReader reader(in);
  std::vector<CsvRecord> records;
  CsvRecord record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

}  // namespace vx
