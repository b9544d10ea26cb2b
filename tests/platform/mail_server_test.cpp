// The SMTP mail host setting read into a server (every way a user may write it, and what is
// refused), and the netrc log-in looked up for it: entries, quoting, macros, and the file's
// permissions.
#include "platform/mail_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/netrc_login.h"
#include "support/temp_folder.h"

namespace vx::platform {
namespace {

// Without a port, plain SMTP gets 25 and smtps gets 465. Surrounding spaces, scheme case and a
// trailing slash are accepted, and an IPv6 host keeps its brackets. Refused are an empty text, a
// missing host, an empty, zero, too large or named port, other schemes, a user part, a space, and
// an unbracketed or unclosed IPv6 address.
TEST(MailServerTest, TheHostSettingTakesAHostAPortAndTheSmtpAndSmtpsSchemes) {
  struct Case {
    const char* text;
    bool valid;
    bool tls;
    const char* host;
    int port;
  } cases[] = {
      {"mail.example.com", true, false, "mail.example.com", 25},
      {"  mail.example.com:587 ", true, false, "mail.example.com", 587},
      {"smtp://mail.example.com", true, false, "mail.example.com", 25},
      {"smtp://mail.example.com:2525/", true, false, "mail.example.com", 2525},
      {"smtps://mail.example.com", true, true, "mail.example.com", 465},
      {"SMTPS://mail.example.com:4650", true, true, "mail.example.com", 4650},
      {"[::1]:2525", true, false, "[::1]", 2525},
      {"smtps://[2001:db8::1]", true, true, "[2001:db8::1]", 465},
      {"", false, false, "", 0},
      {"smtps://", false, false, "", 0},
      {"mail.example.com:", false, false, "", 0},
      {"mail.example.com:0", false, false, "", 0},
      {"mail.example.com:65536", false, false, "", 0},
      {"mail.example.com:smtp", false, false, "", 0},
      {"ftp://mail.example.com", false, false, "", 0},
      {"user@mail.example.com", false, false, "", 0},
      {"mail example.com", false, false, "", 0},
      {"::1", false, false, "", 0},
      {"[::1", false, false, "", 0},
  };
  for (const Case& c : cases) {
    const MailServer server = ParseMailServer(c.text);
    EXPECT_EQ(server.valid, c.valid) << c.text;
    // For a refused setting only valid is checked; the other fields are not compared.
    if (!c.valid) continue;
    EXPECT_EQ(server.implicit_tls, c.tls) << c.text;
    EXPECT_EQ(server.host, c.host) << c.text;
    EXPECT_EQ(server.port, c.port) << c.text;
  }
  // The port appears in the URL even though the setting left it out, followed by the given path
  // part.
  EXPECT_EQ(ParseMailServer("smtps://mail.example.com").Url("me"),
            "smtps://mail.example.com:465/me");
  EXPECT_EQ(ParseMailServer("127.0.0.1:2525").Named(), "127.0.0.1 port 2525");
}

TEST(MailServerTest, TheNetrcLogInIsTheFirstFittingEntryOfAnOwnerOnlyFile) {
  test::TempFolder folder("vx netrc");
  const std::string file = (folder / "netrc").string();
  // Each case truncates and rewrites the same file, then sets its mode.
  const auto write = [&](const std::string& text, mode_t mode) {
    std::ofstream(file, std::ios::trunc) << text;
    ::chmod(file.c_str(), mode);
  };
  struct Case {
    const char* text;
    const char* host;
    NetrcAnswer answer;
    const char* login;
  } cases[] = {
      {"machine mail.example.com login ann password pw\n", "mail.example.com", NetrcAnswer::Found,
       "ann"},
      {"machine MAIL.Example.com\n\tlogin ann\n\tpassword pw\n", "mail.example.com",
       NetrcAnswer::Found, "ann"},
      {"machine other.test login bob password x\n", "mail.example.com", NetrcAnswer::NoLogin, ""},
      {"machine other.test login bob password x\ndefault login guest password g\n",
       "mail.example.com", NetrcAnswer::Found, "guest"},
      {"machine mail.example.com login ann password pw default login guest\n", "mail.example.com",
       NetrcAnswer::Found, "ann"},
      {"machine mail.example.com login \"ann lee\" password \"p w\\\"x\"\n", "mail.example.com",
       NetrcAnswer::Found, "ann lee"},
      {"macdef init\nmachine mail.example.com login hidden\n\nmachine mail.example.com login "
       "ann\n",
       "mail.example.com", NetrcAnswer::Found, "ann"},
      {"machine mail.example.com password only\n", "mail.example.com", NetrcAnswer::NoLogin, ""},
      {"machine login.example.com login ann\n", "login", NetrcAnswer::NoLogin, ""},
      {"", "mail.example.com", NetrcAnswer::NoLogin, ""},
  };
  // 0600 makes every case an owner-only file, so only the entries decide the answer.
  for (const Case& c : cases) {
    write(c.text, 0600);
    const NetrcLogin found = FindNetrcLogin(file, c.host);
    EXPECT_EQ(found.answer, c.answer) << c.text;
    EXPECT_EQ(found.login, c.login) << c.text;
  }
  // Readable or writable by anyone but the owner: the log-in is there but not to be used.
  for (const mode_t mode : {0640, 0604, 0620, 0602}) {
    write("machine mail.example.com login ann password pw\n", mode);
    EXPECT_EQ(FindNetrcLogin(file, "mail.example.com").answer, NetrcAnswer::Unsafe) << mode;
  }
  // Mode 0644 is tolerated here because no entry fits this host.
  write("machine other.test login ann password pw\n", 0644);
  EXPECT_EQ(FindNetrcLogin(file, "mail.example.com").answer, NetrcAnswer::NoLogin)
      << "a file that names other hosts only is no concern of this mail";
  // A file that does not exist gives NoLogin rather than an error.
  EXPECT_EQ(FindNetrcLogin(folder / "none", "mail.example.com").answer, NetrcAnswer::NoLogin);
}

}  // namespace
}  // namespace vx::platform
