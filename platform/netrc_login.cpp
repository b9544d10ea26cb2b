/*
 * Looks up the login a netrc file holds for one host. The whole file is read into memory and split
 * into tokens by Tokens, then FindNetrcLogin walks the tokens entry by entry and keeps the login
 * of the entry that matches. OwnerOnly then decides from the file's owner and mode whether that
 * login is Found or Unsafe; UserNetrcFile supplies the usual path.
 */
#include "platform/netrc_login.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace vx::platform {
namespace {

bool SameHost(std::string_view a, std::string_view b) {
  // Lengths are compared first, so strncasecmp never reads past either view, and a prefix such as
  // "mail" does not match "mail2".
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Splits the file into tokens; a "macdef" takes its macro (up to an empty line) out unread.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  const auto blank = [&](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    std::string token;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          const char next = text[++i];
          token += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        } else {
          token += text[i];
        }
      }
      // Steps over the closing quote; an unclosed quote ends the token at the end of the text.
      ++i;
    } else {
      while (i < text.size() && !blank(text[i])) token += text[i++];
    }
    if (token == "macdef") {
      const std::size_t end = text.find("\n\n", i);
      // Without an empty line after it, the macro runs to the end of the file and no later token
      // is read.
      i = end == std::string::npos ? text.size() : end + 2;
      continue;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool OwnerOnly(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  return info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

NetrcLogin FindNetrcLogin(const std::filesystem::path& file, std::string_view host) {
  NetrcLogin out;
  if (file.empty()) return out;
  std::ifstream in(file, std::ios::binary);
  if (!in) return out;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> tokens = Tokens(text);
  bool in_entry = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& word = tokens[i];
    if (word == "machine" || word == "default") {
      if (in_entry && !out.login.empty()) break;  // the entry that fitted is complete
      // The login is cleared at every machine or default, so a matching entry with no login lets a
      // later entry, such as default, answer.
      in_entry = word == "default" || (i + 1 < tokens.size() && SameHost(tokens[i + 1], host));
      out.login.clear();
      if (word == "machine") ++i;
    } else if (word == "login" || word == "password" || word == "account") {
      if (i + 1 < tokens.size() && in_entry && word == "login") out.login = tokens[i + 1];
      ++i;
    }
  }
  if (!in_entry || out.login.empty()) return NetrcLogin{};
  // A file that cannot be stat'ed counts as unsafe, not as missing.
  out.answer = OwnerOnly(file) ? NetrcAnswer::Found : NetrcAnswer::Unsafe;
  return out;
}

std::filesystem::path UserNetrcFile() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::filesystem::path(home) / ".netrc";
}

}  // namespace vx::platform
