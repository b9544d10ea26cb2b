// Whether a netrc file holds a log-in for a mail server, so that the mail transport knows before
// it connects that a password will travel (and must go over TLS) and that the file is safe to use.
//
// The file is read as curl reads it: tokens are separated by blanks, tabs and line ends; a token
// in double quotes may hold them (\" \\ \n \r \t inside stand for themselves); "machine NAME"
// starts the entry of NAME (compared without regard to case), "default" an entry for every host
// no machine entry names; "login", "password" and "account" take the next token as their value;
// "macdef" skips its macro, up to the next empty line. The first entry that fits counts.
//
// A file that anyone but its owner may read or write, or that its reader does not own, is not
// safe: a password kept in it is no secret, and the log-in in it is not used.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vx::platform {

enum class NetrcAnswer {
  NoLogin,  // no file, or no entry with a login for this host
  Found,    // an entry with a login for this host, in a file only its owner may use
  Unsafe,   // an entry with a login for this host, in a file others may read or write
};

struct NetrcLogin {
  NetrcAnswer answer = NetrcAnswer::NoLogin;
  std::string login;  // of the entry found (also when unsafe: messages may name it)
};

// The log-in for `host` in `file`.
NetrcLogin FindNetrcLogin(const std::filesystem::path& file, std::string_view host);

// The user's netrc file: .netrc in $HOME (empty when HOME is not set).
std::filesystem::path UserNetrcFile();

}  // namespace vx::platform
