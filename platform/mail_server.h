// Where a mail goes, from the text of the SMTP mail host setting:
//   "host"                  port 25, STARTTLS when the server offers it;
//   "host:port"             the same on that port (587 for most providers);
//   "smtp://host[:port]"    the same, written as a URL;
//   "smtps://host[:port]"   TLS from the first byte, port 465 unless given.
// An IPv6 address is written in brackets ("[::1]:2525"). Blanks around the text are ignored.
#pragma once

#include <string>
#include <string_view>

namespace vx::platform {

struct MailServer {
  bool valid = false;
  bool implicit_tls = false;  // smtps://
  std::string host;           // as written, brackets included for IPv6
  int port = 25;

  // The URL the transfer library takes; `helo` is the name this host greets the server with.
  std::string Url(std::string_view helo) const;
  // "host port N", as a message names the server.
  std::string Named() const;
};

// The server of a host setting; `valid` false for an empty host, a port that is not a number
// from 1 to 65535, or a scheme other than smtp:// and smtps://.
MailServer ParseMailServer(std::string_view text);

}  // namespace vx::platform
