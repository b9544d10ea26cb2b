// SENDMAILCLASS against a real SMTP server on 127.0.0.1: what arrives (envelope, headers,
// body, attachment, encoded words), the result codes of refusals, dead and silent servers,
// header injection, log-in and its debug file, and cancelling.
#include "program/organiser/send_mail_class.h"
#include "program/common/program_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <optional>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>

#include "fakes/fake_mail_transport.h"
#include "program/organiser/mail_message.h"
#include "runtime/threads.h"
#include "support/local_mail_servers.h"
#include "support/temp_folder.h"

namespace vx {
namespace {

using std::chrono::milliseconds;
using test::LocalSmtpServer;

// A mail object as the senders fill it, aimed at `host`, with short waits.
void Prepare(SENDMAILCLASS& mail, const std::string& host) {
  mail.INIT();
  mail.SETSERVERMODE(1);
  mail.SETMAILHOST(host);
  mail.SETFROM("\"Ann Lee\" <ann@sender.test>");
  mail.SETRETURNPATH("ann@sender.test");
  mail.SETMAILER("Varnodex");
  // Short waits keep the tests that hit dead or silent servers quick; the tests that need other
  // limits set them after this call.
  mail.CONNECTTIMEOUT = milliseconds(1500);
  mail.TOTALTIMEOUT = milliseconds(3000);
}

// Takes the vector by value and sorts the copy, so two recipient lists compare equal whatever
// order the envelope listed them in.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SendMailClassTest, AMailArrivesWithItsEnvelopeHeadersBodyAndAttachment) {
  LocalSmtpServer server;
  ASSERT_NE(server.port(), 0);
  test::TempFolder folder("vx mail");
  // The explicit length keeps the embedded NUL bytes. The CR LF "." CR LF run and the high bytes
  // test that a binary attachment survives transfer and encoding byte for byte.
  const std::string attached("\x00\x01\xff\r\n.\r\nbinary\x80", 16);
  std::ofstream(folder / "report.bin", std::ios::binary) << attached;

  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  mail.SETORGANIZATION("Lee & Partners");
  mail.SETSUBJECT(
      "Grüße aus Köln – Bericht für die Woche mit einem langen Betreff, der umbrochen wird");
  // The ";" separator here and the "," in the Cc field both split the field: To holds two
  // addresses, one with a display name.
  mail.ADDTO("bob@to.test; Carl Dee <carl@to.test>", "");
  mail.ADDCC("cc1@cc.test, cc2@cc.test",
             "cc1@cc.test, cc2@cc.test");  // as the message senders pass it
  // The Bcc address must reach the envelope but never appear in the headers the server receives.
  mail.ADDBCC("hidden@bcc.test");
  mail.ADDATTACHMENT((folder / "report.bin").string(), 8);
  // The lone "." line tests dot-stuffing. The line starting with two dots, the bare LF and the
  // UTF-8 text test that the body is not otherwise changed.
  mail.SETMESSAGETEXT("Line one\r\n.\r\n..two dots\nUnicode: naïve café\r\nlast", 6);
  ASSERT_EQ(mail.SEND(), 0) << mail.ERRORTEXT(0);

  const auto mails = server.Mails(1);
  ASSERT_EQ(mails.size(), 1U);
  const auto& got = mails[0];
  EXPECT_EQ(got.sender, "ann@sender.test");
  // Every To, Cc and Bcc address appears as an envelope recipient. Sorting first means the test
  // does not depend on the order of the RCPT commands.
  EXPECT_EQ(Sorted(got.recipients), Sorted({"bob@to.test", "carl@to.test", "cc1@cc.test",
                                            "cc2@cc.test", "hidden@bcc.test"}));
  // The long non-ASCII subject must come back exactly as it was set, however it was encoded and
  // folded on the wire.
  EXPECT_EQ(got.Header("subject"),
            "Grüße aus Köln – Bericht für die Woche mit einem langen Betreff, der umbrochen wird");
  EXPECT_EQ(got.Header("from"), "Ann Lee <ann@sender.test>");
  // The To header joins both addresses with ", " even though the field separated them with ";".
  EXPECT_EQ(got.Header("to"), "bob@to.test, Carl Dee <carl@to.test>");
  EXPECT_EQ(got.Header("cc"), "cc1@cc.test, cc2@cc.test");
  EXPECT_EQ(got.Header("bcc"), std::nullopt);
  EXPECT_EQ(got.raw.find("hidden@bcc.test"), std::string::npos)
      << "a Bcc address is only in the envelope";
  EXPECT_NE(got.raw.find("Organization: Lee & Partners\r\n"), std::string::npos);
  EXPECT_NE(got.raw.find("X-Mailer: Varnodex\r\n"), std::string::npos);
  // The header block must begin with the Date line: rfind from position 0 only matches at the
  // start of the raw text.
  EXPECT_EQ(got.raw.rfind("Date: ", 0), 0U);
  // A line holding only "." arrives as it was written: stuffed once on the wire, unstuffed once.
  std::string body = got.Body();
  // CRs and trailing newlines are dropped, so only the lines themselves are compared, not the
  // wire's CR LF endings or a final line break.
  body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  while (!body.empty() && body.back() == '\n') body.pop_back();
  EXPECT_EQ(body, "Line one\n.\n..two dots\nUnicode: naïve café\nlast");
  ASSERT_EQ(got.AttachmentCount(), 1);
  EXPECT_EQ(got.AttachmentName(0), "report.bin");
  EXPECT_EQ(got.AttachmentData(0), attached);
  // Both progress counters read zero once SEND has returned.
  EXPECT_EQ(mail.BYTESPROCESSED, 0U);
  EXPECT_EQ(mail.BYTESTOTAL, 0U);
  mail.KILL();
}

TEST(SendMailClassTest, CarriageReturnsAndLineFeedsNeverStartAHeaderOrACommand) {
  LocalSmtpServer server;
  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  // A bare LF is enough to start a new header line, so it is tested apart from the CR LF pairs
  // below.
  mail.SETORGANIZATION("Org\nX-Injected: yes");
  // Each CR and each LF turns into one space. "Hello" CR LF gives two spaces, and the CR LF CR LF
  // before "fake body" gives four, as the expected subject shows.
  mail.SETSUBJECT("Hello\r\nBcc: spy@evil.test\r\n\r\nfake body");
  // The line break sits in the display name, not in the address, so this mail is still sent. Its
  // "Cc:" must not become a header.
  mail.ADDTO("bob@to.test", "Bob\r\nCc: spy@evil.test");
  mail.SETMESSAGETEXT("body", 6);
  ASSERT_EQ(mail.SEND(), 0);
  const auto got = server.Mails(1).at(0);
  // Neither injected address became a recipient; only the real To address is in the envelope.
  EXPECT_EQ(got.recipients, std::vector<std::string>{"bob@to.test"});
  EXPECT_EQ(got.Header("bcc"), std::nullopt);
  EXPECT_EQ(got.Header("cc"), std::nullopt);
  EXPECT_EQ(got.raw.find("\r\nX-Injected"), std::string::npos);
  EXPECT_EQ(got.Header("subject"), "Hello  Bcc: spy@evil.test    fake body");

  // An address that would smuggle a command into the conversation is refused whole.
  SENDMAILCLASS smuggler;
  Prepare(smuggler, server.host());
  // A CR LF inside the address itself would end the RCPT command. The whole mail gets code 1, and
  // the error text shows the break as two spaces.
  smuggler.ADDTO("bob@to.test\r\nRCPT TO:<spy@evil.test>", "");
  EXPECT_EQ(smuggler.SEND(), 1);
  EXPECT_EQ(smuggler.ERRORTEXT(1),
            "Bad arguments from form\rTo holds a line break (CR or LF): bob@to.test  RCPT "
            "TO:<spy@evil.test>");
  // The refused mail added nothing: the server still holds only the first mail of this test.
  EXPECT_EQ(server.Count(), 1U);
}

TEST(SendMailClassTest, ASenderWithALineBreakIsRefusedNamingTheField) {
  test::FakeMailTransport transport;
  // Installs the fake transport for this scope, so SEND hands its mail to the fake instead of the
  // network, and nothing leaving can be counted.
  const ScopedProgramServices installed(&ProgramServices::mail_transport, &transport);
  struct Case {
    const char* what;
    const char* from;
    const char* return_path;
    const char* cc;
    const char* detail;
  } cases[] = {
      {"From", "\"Ann\r\nBcc: spy@evil.test\" <ann@sender.test>", "ann@sender.test", "",
       "From holds a line break (CR or LF)"},
      {"a bare line feed in From", "ann@sender.test\nX-Evil: 1", "", "",
       "From holds a line break (CR or LF)"},
      {"the return address", "Ann", "ann@sender.test\r\nRCPT TO:<spy@evil.test>", "",
       "the return address holds a line break (CR or LF)"},
      {"Cc", "ann@sender.test", "", "cc@cc.test\nspy@evil.test",
       "Cc holds a line break (CR or LF): cc@cc.test spy@evil.test"},
  };
  for (const Case& c : cases) {
    SENDMAILCLASS mail;
    Prepare(mail, "mail.example.test");
    mail.FROM = c.from;  // as a caller's field holds it, past SETFROM's clipping
    mail.RETURNPATH = c.return_path;
    mail.ADDTO("bob@to.test", "");
    mail.ADDCC(c.cc, "");
    mail.SETMESSAGETEXT("body", 6);
    // Every case is refused before the transport is used. The error text is the table line for
    // code 1, then CR and the detail naming the field.
    EXPECT_EQ(mail.SEND(), MAIL_BADARGUMENTS) << c.what;
    EXPECT_EQ(mail.ERRORTEXT(MAIL_BADARGUMENTS),
              std::string("Bad arguments from form\r") + c.detail)
        << c.what;
  }
  EXPECT_TRUE(transport.messages.empty()) << "no malformed mail leaves";
}

TEST(SendMailClassTest, WithoutAToAddressNothingIsSent) {
  // The host is a closed port: a result of 15 rather than 6 shows no connection was tried.
  SENDMAILCLASS mail;
  // The Cc and Bcc addresses are real, but with no To address SEND must give up before connecting.
  Prepare(mail, test::ClosedPortHost());
  mail.ADDTO("   ", "Nobody");
  mail.ADDCC("cc@cc.test", "");
  mail.ADDBCC("bcc@bcc.test");
  EXPECT_TRUE(mail.TOADR.empty()) << "a blank address is not added";
  ASSERT_EQ(mail.BCCADR.size(), 1U);
  // ADDBCC takes no display name, so the stored name stays empty.
  EXPECT_EQ(mail.BCCADR[0].NAME, "");
  EXPECT_EQ(mail.SEND(), 15);
  EXPECT_EQ(mail.ERRORTEXT(15), "No recipiens specified");
  // Splitting on separators leaves only empty pieces, so TOADR gains nothing and the result is
  // still 15.
  mail.ADDTO(" , ;", "");  // only separators: still nobody to send to
  EXPECT_EQ(mail.SEND(), 15);
}

TEST(SendMailClassTest, AFullAddressFieldReachesEveryAddressWhole) {
  // 250 characters of addresses: the last one lies past the 200 a header text holds.
  LocalSmtpServer server;
  std::string field;
  std::vector<std::string> expected;
  // Each address here is 27 characters, 29 with its ", ". So the loop adds eight, the field stops
  // at 230 characters, and the eighth address starts at character 203.
  for (int i = 0; field.size() < 230; ++i) {
    const std::string address = "person" + std::to_string(i) + "@example-domain.test";
    field += (field.empty() ? "" : ", ") + address;
    expected.push_back(address);
  }
  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  mail.ADDTO(field, "");
  ASSERT_EQ(mail.SEND(), 0);
  // All eight addresses must be in the envelope, the one past character 200 included.
  EXPECT_EQ(Sorted(server.Mails(1).at(0).recipients), Sorted(expected));
}

TEST(SendMailClassTest, ARefusedRecipientGivesTheServersReply) {
  LocalSmtpServer server;
  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  // The test server refuses the "reject-me" mailbox. Although bob was accepted, the result must be
  // the refusal.
  mail.ADDTO("bob@to.test, reject-me@to.test", "");
  mail.SETMESSAGETEXT("body", 6);
  ASSERT_EQ(mail.SEND(), 9);
  // SERVERERRORMESSAGE holds the server's reply line. ERRORTEXT(9) puts it under the table text,
  // after a CR.
  EXPECT_EQ(mail.SERVERERRORMESSAGE, "550 5.1.1 No such mailbox here");
  EXPECT_EQ(mail.ERRORTEXT(9), "Mail Server Error:\r550 5.1.1 No such mailbox here");
  EXPECT_EQ(server.Count(), 0U) << "nobody gets a mail that could not reach everyone";
}

TEST(SendMailClassTest, DeadAndSilentServersGiveTheirCodesWithinTheTimeouts) {
  test::SilentServer silent;
  struct Case {
    const char* what;
    std::string host;
    std::int32_t code;
  } cases[] = {
      {"closed port", test::ClosedPortHost(), 6},
      {"silent server", silent.host(), 8},
  };
  for (const Case& c : cases) {
    SENDMAILCLASS mail;
    Prepare(mail, c.host);
    // 1200 ms is under the 1500 ms connect wait from Prepare. The error text shows it rounded to
    // "1 s".
    mail.TOTALTIMEOUT = milliseconds(1200);
    mail.ADDTO("bob@to.test", "");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mail.SEND(), c.code) << c.what;
    // Each failure must come well within the 4 s bound, so neither case waits much past its
    // limits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.what;
    // The refused connection names what was tried, the silent server how long it was waited
    // for, under the table's own first line.
    const std::string port = c.host.substr(c.host.find(':') + 1);
    EXPECT_EQ(mail.ERRORTEXT(c.code),
              c.code == 6
                  ? "Failed to connect. Mail Server not found!\rTried 127.0.0.1 port " + port + "."
                  : "Failed to receive\rNo answer from 127.0.0.1 port " + port + " within 1 s.");
  }
}

TEST(SendMailClassTest, OtherRuntimeThreadsGoOnWhileAMailWaitsForTheServer) {
  test::SilentServer silent;
  // Written on the sender's runtime thread and read on the main one, so it is atomic.
  // ran_meanwhile is only read after RunProgram has returned.
  std::atomic<bool> sent{false};
  bool ran_meanwhile = false;
  RunProgram([&] {
    START([&] {
      SENDMAILCLASS mail;
      Prepare(mail, silent.host());
      mail.TOTALTIMEOUT = milliseconds(1000);
      mail.ADDTO("bob@to.test", "");
      mail.SEND();
      sent = true;
    });
    // If SEND gave up the runtime lock while it waited for the silent server, this thread resumes
    // first and sees sent still false.
    YIELD();  // the sender runs until it gives the runtime lock up
    ran_meanwhile = !sent;
  });
  EXPECT_TRUE(ran_meanwhile) << "SEND kept the runtime lock while it waited";
}

TEST(SendMailClassTest, CancelFromAnotherThreadEndsTheWait) {
  test::SilentServer silent;
  SENDMAILCLASS mail;
  Prepare(mail, silent.host());
  // The 20 s limit is far past the 5 s bound below, so only the cancel can end the wait in time.
  mail.TOTALTIMEOUT = milliseconds(20000);
  mail.ADDTO("bob@to.test", "");
  std::thread canceller([&] {
    std::this_thread::sleep_for(milliseconds(300));
    // Set from a plain thread 300 ms in, while SEND is waiting for the server's greeting.
    mail.USERCANCEL = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(mail.SEND(), 14);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  canceller.join();
  // SEND clears the flag on its way out, so the same object can send again without being cancelled
  // at once.
  EXPECT_EQ(mail.USERCANCEL, 0) << "SEND leaves the flag cleared";
  EXPECT_EQ(mail.ERRORTEXT(14), "User Cancel");
}

// The program ends while a thread's mail waits for a silent server: the mail is given up at
// once rather than when its time limit runs out, and the end does not wait for the limit.
TEST(SendMailClassTest, AMailWaitingForItsServerIsGivenUpWhenTheProgramEnds) {
  test::SilentServer silent;
  // -1 is no code of the table, so an unchanged value shows SEND never returned.
  std::int32_t result = -1;
  const auto start = std::chrono::steady_clock::now();
  RunProgram([&] {
    START([&] {
      SENDMAILCLASS mail;
      Prepare(mail, silent.host());
      // Both limits are 20 s, so a result within 10 s can only come from the program's end cutting
      // the wait short.
      mail.CONNECTTIMEOUT = milliseconds(20000);
      mail.TOTALTIMEOUT = milliseconds(20000);
      mail.ADDTO("bob@to.test", "");
      result = mail.SEND();
    });
    YIELD();  // the sender runs until it waits for the server
  });
  // Ending the program is reported with the same code as a user's cancel.
  EXPECT_EQ(result, MAIL_USERCANCEL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(SendMailClassTest, LogInIsUsedAndNeverWrittenToTheDebugFile) {
  // The first argument is the account the server accepts. The second makes it offer STARTTLS with
  // a certificate that CAFILE can trust.
  LocalSmtpServer server("mailer:s3cret-pw", true);
  test::TempFolder folder("vx mail log");
  const std::string log = (folder / "inmail.log").string();
  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  mail.CAFILE = server.certificate();
  mail.SETDEBUGFILE(log);
  mail.USERNAME = "mailer";
  mail.USERPASSWORD = "s3cret-pw";
  mail.ADDTO("bob@to.test", "");
  mail.SETMESSAGETEXT("body", 6);
  ASSERT_EQ(mail.SEND(), 0);
  EXPECT_EQ(server.Count(), 1U);

  SENDMAILCLASS wrong;
  Prepare(wrong, server.host());
  wrong.CAFILE = server.certificate();
  // Both objects write to the same debug file, so the checks below cover both conversations.
  wrong.SETDEBUGFILE(log);
  wrong.USERNAME = "mailer";
  wrong.USERPASSWORD = "guess";
  wrong.ADDTO("bob@to.test", "");
  EXPECT_EQ(wrong.SEND(), 9);
  // Only the status code is compared, since the rest of the server's refusal line is free text.
  EXPECT_EQ(wrong.SERVERERRORMESSAGE.substr(0, 3), "535");

  const std::string text = test::ReadWholeFile(log);
  EXPECT_NE(text.find("MAIL FROM:<ann@sender.test>"), std::string::npos) << text;
  // The client's lines start with "> " and the server's with "< ". So no AUTH command is logged,
  // while the 235 reply to it is.
  EXPECT_EQ(text.find("> AUTH"), std::string::npos) << text;
  EXPECT_NE(text.find("< 235 "), std::string::npos) << "the server's answer to the log-in is kept";
  for (const std::string& secret :
       std::vector<std::string>{"s3cret-pw", "guess", Base64("s3cret-pw"),
                                Base64(std::string("\0mailer\0s3cret-pw", 17))}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  struct stat info {};
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  // The debug file is created readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(SendMailClassTest, OfferedStartTlsIsUsedAndAnUnverifiedServerGetsNoMail) {
  // The server takes mail only over TLS: a refusal (9) would show the client went on in the
  // clear; its self-signed certificate must then fail the check, so nothing is sent (7).
  LocalSmtpServer server({}, true);
  ASSERT_NE(server.port(), 0);
  test::TempFolder folder("vx mail tls");
  const std::string log = (folder / "inmail.log").string();
  SENDMAILCLASS mail;
  Prepare(mail, server.host());
  mail.SETDEBUGFILE(log);
  mail.ADDTO("bob@to.test", "");
  mail.SETMESSAGETEXT("private", 6);
  // The self-signed certificate fails the check because this mail sets no CAFILE, unlike the tests
  // around it.
  EXPECT_EQ(mail.SEND(), 7);
  // STARTTLS was sent, so the 7 comes from the certificate check, not from a server without TLS.
  EXPECT_NE(test::ReadWholeFile(log).find("> STARTTLS"), std::string::npos);
  EXPECT_EQ(server.Count(), 0U);
}

// The log-in comes from a netrc file: over STARTTLS (the server's certificate trusted through
// the CA file given) it reaches a server that requires both, by each way of writing the host.
// A wrong password is the server's refusal; a netrc file that others may read is not used and
// no connection is made; a server that offers no STARTTLS never sees the log-in.
TEST(SendMailClassTest, TheNetrcLogInGoesOnlyOverTlsAndOnlyFromAnOwnerOnlyFile) {
  LocalSmtpServer tls_server("mailer:s3cret-pw", true);
  LocalSmtpServer plain_server("mailer:s3cret-pw");
  ASSERT_NE(tls_server.port(), 0);
  ASSERT_NE(plain_server.port(), 0);
  test::TempFolder folder("vx mail netrc");
  const std::string netrc = (folder / "netrc").string();
  const std::string log = (folder / "inmail.log").string();
  // Truncates and rewrites the file, then sets its mode, so each stage of the test starts from one
  // known netrc.
  const auto write_netrc = [&](const std::string& text, mode_t mode) {
    std::ofstream(netrc, std::ios::trunc) << text;
    ::chmod(netrc.c_str(), mode);
  };
  const auto send = [&](const std::string& host) {
    SENDMAILCLASS mail;
    Prepare(mail, host);
    mail.NETRCFILE = netrc;
    mail.CAFILE = tls_server.certificate();
    mail.SETDEBUGFILE(log);
    mail.ADDTO("bob@to.test", "");
    mail.SETMESSAGETEXT("sent with a netrc log-in", 6);
    const std::int32_t code = mail.SEND();
    return std::make_pair(code, mail.ERRORTEXT(code));
  };
  const std::string port = std::to_string(tls_server.port());
  // The matching machine entry comes after another host's entry, is spread over lines and has a
  // quoted password. The default entry after it must not win over it.
  write_netrc(
      "machine other.test login x password y\nmachine 127.0.0.1\n  login mailer\n"
      "  password \"s3cret-pw\"\ndefault login anonymous password guest\n",
      0600);
  for (const std::string& host :
       {"127.0.0.1:" + port, "smtp://127.0.0.1:" + port, " SMTP://127.0.0.1:" + port + "/ "}) {
    EXPECT_EQ(send(host).first, 0) << host;
  }
  const auto mails = tls_server.Mails(3);
  ASSERT_EQ(mails.size(), 3U);
  // The body arrives with the CR LF line ending added on the wire.
  EXPECT_EQ(mails[0].Body(), "sent with a netrc log-in\r\n");

  write_netrc("machine 127.0.0.1 login mailer password guess\n", 0600);
  auto [code, text] = send(tls_server.host());
  EXPECT_EQ(code, 9);
  EXPECT_EQ(text.substr(0, 22), "Mail Server Error:\r535") << text;

  // Group read permission (0640) is enough for the file to be refused.
  write_netrc("machine 127.0.0.1 login mailer password s3cret-pw\n", 0640);
  std::tie(code, text) = send(tls_server.host());
  EXPECT_EQ(code, 7);
  EXPECT_EQ(text, "Failed to send\r" + netrc +
                      " may be read by others, so its log-in was not used: make it owner-only "
                      "(chmod 600).");
  // The refused netrc did not lead to a mail: the count is still the three from the loop above.
  EXPECT_EQ(tls_server.Count(), 3U);

  write_netrc("default login mailer password s3cret-pw\n", 0600);
  // Removing the log leaves only this conversation in the file read below.
  std::filesystem::remove(log);
  std::tie(code, text) = send(plain_server.host());
  EXPECT_EQ(code, 7);
  EXPECT_EQ(text, "Failed to send\r127.0.0.1 port " + std::to_string(plain_server.port()) +
                      " offers no STARTTLS, so the log-in was not sent.");
  EXPECT_EQ(plain_server.Count(), 0U);
  const std::string conversation = test::ReadWholeFile(log);
  EXPECT_NE(conversation.find("> EHLO"), std::string::npos) << conversation;
  EXPECT_EQ(conversation.find("> AUTH"), std::string::npos) << conversation;
  // The client stops after EHLO: neither the log-in nor the mail is sent in the clear.
  EXPECT_EQ(conversation.find("MAIL FROM"), std::string::npos) << conversation;
}

TEST(SendMailClassTest, AFromThatIsABareNameIsShownWithTheSendersAddress) {
  struct Case {
    const char* from;
    const char* return_path;
    const char* envelope;
    const char* header;
  } cases[] = {
      {"Ann Lee", "ann@sender.test", "ann@sender.test", "Ann Lee <ann@sender.test>"},
      {"\"Lee, Ann\" <ann@sender.test>", "", "ann@sender.test", "\"Lee, Ann\" <ann@sender.test>"},
      {"ann@sender.test", "", "ann@sender.test", "ann@sender.test"},
      {"", "ann@sender.test", "ann@sender.test", "ann@sender.test"},
      {"Ann Lee", "", "", ""},
  };
  for (const Case& c : cases) {
    const SenderParts parts = MailSender(c.from, c.return_path);
    EXPECT_EQ(parts.envelope, c.envelope) << c.from;
    EXPECT_EQ(parts.header, c.header) << c.from;
  }
}

TEST(SendMailClassTest, EveryTransportFailureBecomesACodeOfTheTableWithItsText) {
  using platform::TransferFailure;
  test::FakeMailTransport transport;
  // Held in an optional so reset() can take the fake out before the last check, which then uses a
  // fresh object with no transport installed.
  std::optional<ScopedProgramServices> installed(std::in_place, &ProgramServices::mail_transport,
                                                 &transport);
  struct Case {
    TransferFailure failure;
    std::int32_t code;
    const char* text;
  } cases[] = {
      {TransferFailure::None, 0, nullptr},
      {TransferFailure::BadArguments, 1, "Bad arguments from form"},
      {TransferFailure::StartFailed, 3, "Failed to start sockets"},
      {TransferFailure::ResolveFailed, 4, "Failed to resolve host"},
      {TransferFailure::ConnectFailed, 6, "Failed to connect. Mail Server not found!"},
      {TransferFailure::SendFailed, 7, "Failed to send"},
      {TransferFailure::ReceiveFailed, 8, "Failed to receive"},
      {TransferFailure::ServerRefused, 9, "Mail Server Error:\r452 4.3.1 Out of room"},
      {TransferFailure::OutOfMemory, 11, "Out of memory"},
      {TransferFailure::Cancelled, 14, "User Cancel"},
      {TransferFailure::Unknown, 13, "Unknown error"},
  };
  for (const Case& c : cases) {
    // Only the refusal carries a reply code and text, and ERRORTEXT(9) shows that text under the
    // table line.
    transport.outcome = {
        c.failure, c.failure == TransferFailure::ServerRefused ? 452 : 0,
        c.failure == TransferFailure::ServerRefused ? "452 4.3.1 Out of room" : ""};
    SENDMAILCLASS mail;
    Prepare(mail, "mail.example.test");
    // The same mailbox appears three times, once in upper case, to show the envelope holds it
    // once.
    mail.ADDTO("bob@to.test, BOB@to.test", "");
    mail.ADDCC("bob@to.test", "");
    const std::int32_t code = mail.SEND();
    EXPECT_EQ(code, c.code) << static_cast<int>(c.failure);
    if (c.text != nullptr) {
      EXPECT_EQ(mail.ERRORTEXT(code), c.text);
    }
  }
  installed.reset();
  // A code outside the table falls back to the same text as code 13.
  EXPECT_EQ(SENDMAILCLASS().ERRORTEXT(1001), "Unknown error");
  // The envelope holds each address once, however often the fields name it.
  ASSERT_FALSE(transport.envelopes.empty());
  EXPECT_EQ(transport.envelopes.back().recipients, std::vector<std::string>{"bob@to.test"});
}

TEST(SendMailClassTest, AnAttachmentThatCannotBeReadStopsTheMail) {
  test::FakeMailTransport transport;
  const ScopedProgramServices installed(&ProgramServices::mail_transport, &transport);
  SENDMAILCLASS mail;
  Prepare(mail, "mail.example.test");
  mail.ADDTO("bob@to.test", "");
  mail.ADDATTACHMENT("/no/such/folder/report.pdf", 8);
  // Code 2 comes before any transfer: the fake transport receives nothing.
  EXPECT_EQ(mail.SEND(), 2);
  EXPECT_EQ(mail.ERRORTEXT(2),
            "An attachment cannot be read\r/no/such/folder/report.pdf does not exist");
  EXPECT_TRUE(transport.messages.empty()) << "nothing goes without the file the user attached";
}

// A folder, a device or a pipe named as an attachment fails that mail at once with the reason,
// never an exception, a read without end or a wait for a writer; so does a file too large.
TEST(SendMailClassTest, AnAttachmentThatIsNotAFileWithinTheLimitFailsThatMailAtOnce) {
  test::FakeMailTransport transport;
  const ScopedProgramServices installed(&ProgramServices::mail_transport, &transport);
  test::TempFolder folder("vx attach");
  std::filesystem::create_directory(folder / "Reports");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::ofstream(folder / "huge.bin").close();
  // resize_file makes the file 5 MB past the limit without writing it, so creating it is quick.
  std::filesystem::resize_file(folder / "huge.bin", kAttachmentLimit + (5 << 20));
  struct Case {
    std::string file;
    std::string why;
  } cases[] = {
      {(folder / "Reports").string(), "is a folder, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {(folder / "pipe").string(), "is a pipe (FIFO), not a file"},
      {(folder / "huge.bin").string(), "is too large (30 MB; at most 25 MB can be read)"},
  };
  for (const Case& c : cases) {
    SENDMAILCLASS mail;
    Prepare(mail, "mail.example.test");
    mail.ADDTO("bob@to.test", "");
    mail.ADDATTACHMENT(c.file, 8);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(mail.SEND(), MAIL_NOMAILFILE) << c.file;
    // Each refusal must be immediate: no endless read, no wait for a writer, no read of the whole
    // large file.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.file;
    EXPECT_EQ(mail.ERRORTEXT(MAIL_NOMAILFILE),
              "An attachment cannot be read\r" + c.file + " " + c.why);
  }
  EXPECT_TRUE(transport.messages.empty());
}

TEST(MailMessageTest, AddressFieldsSplitOnCommasAndSemicolonsOutsideQuotesAndBrackets) {
  struct Case {
    const char* field;
    std::vector<std::string> emails;
    std::vector<std::string> names;
  } cases[] = {
      {"a@x.test", {"a@x.test"}, {""}},
      {"a@x.test, b@x.test;c@x.test", {"a@x.test", "b@x.test", "c@x.test"}, {"", "", ""}},
      {"\"Lee, Ann\" <ann@x.test>; Bob <bob@x.test>",
       {"ann@x.test", "bob@x.test"},
       {"Lee, Ann", "Bob"}},
      {" ; a@x.test ;; ", {"a@x.test"}, {""}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const auto got = SplitAddressList(c.field);
    std::vector<std::string> emails, names;
    for (const auto& a : got) {
      emails.push_back(a.email);
      names.push_back(a.name);
    }
    EXPECT_EQ(emails, c.emails) << c.field;
    EXPECT_EQ(names, c.names) << c.field;
  }
}

}  // namespace
}  // namespace vx
