#include "platform/mail_server.h"

#include <cctype>

namespace vx::platform {

std::string MailServer::Url(std::string_view helo) const {
  return std::string(implicit_tls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port) +
         "/" + std::string(helo);
}

std::string MailServer::Named() const { return host + " port " + std::to_string(port); }

MailServer ParseMailServer(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  MailServer server;
  if (const std::size_t scheme = text.find("://"); scheme != std::string_view::npos) {
    std::string name;
    for (const char c : text.substr(0, scheme))
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "smtps") {
      server.implicit_tls = true;
      server.port = 465;
    } else if (name != "smtp") {
      return server;
    }
    text.remove_prefix(scheme + 3);
    // A path after the host ("smtp://host/") says nothing the setting needs.
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos)
      text = text.substr(0, slash);
  }
  std::string_view port;
  // After the closing bracket only ":port" may follow: "[::1]" keeps the default port, while
  // "[::1]x" and "[::1]:" are refused.
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return server;
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || rest.size() == 1)) return server;
    if (!rest.empty()) port = rest.substr(1);
    text = text.substr(0, close + 1);
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    port = text.substr(colon + 1);
    text = text.substr(0, colon);
    if (port.empty()) return server;
  }
  if (text.empty() || text == "[]") return server;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '@') return server;
  }
  if (!port.empty()) {
    // Refusing more than five digits keeps `number` far from int overflow; "65536" passes this
    // check but fails the range check.
    if (port.size() > 5) return server;
    int number = 0;
    for (const char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return server;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return server;
    server.port = number;
  }
  server.host = std::string(text);
  server.valid = true;
  return server;
}

}  // namespace vx::platform
