// Sending stored messages on the real tables to servers on 127.0.0.1: a plain mail from a
// script step and from the form, a refused one, the settings checks, news and mass mailings.
#include "program/organiser/send_email_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "datadll/dictionary/contact_tables.h"
#include "datadll/dictionary/global_queues.h"
#include "datadll/dictionary/globals.h"
#include "datadll/dictionary/message_tables.h"
#include "program/common/program_services.h"
#include "program/organiser/send_mail_class.h"
#include "program/script_engine/script_variables.h"
#include "program/shell_fixture.h"
#include "runtime/dates.h"
#include "support/local_mail_servers.h"
#include "support/test_driver.h"

namespace vx {
namespace {

using test::LocalSmtpServer;

std::string Variable(std::string_view name) {
  for (const VARQ_RECORD& e : VARQ) {
    if (e.NAME == name) return e.STRINGVALUE.str();
  }
  return "<none>";
}

// One contact row for StoreMassMailing; only rows whose category is "Friends" belong to the
// mailing's group, and an empty email is also stored as it stands.
struct Person {
  const char* first;
  const char* last;
  const char* email;
  const char* category;
};

// Each test starts from a cleared VARQ and fixed sender settings with empty mail and news hosts,
// so a test must assign a server's host before anything can be sent.
class SendEmailMessageTest : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Clearing VARQ here means Variable only finds what SendEmailMessage or the test itself set
    // during this test.
    VARQ.Free();
    EMAIL_HOST = "";
    EMAIL_SENDER = "ann@sender.test";
    EMAIL_SENDERNAME = "Ann Lee";
    EMAIL_ORGANIZATION = "";
    NEWS_HOST = "";
    NEWS_SENDER = "ann@sender.test";
    NEWS_SENDERNAME = "Ann Lee";
    NEWS_USER = "";
    NEWS_PASSWORD = "";
    PRODUCTNAME = "Varnodex";
  }
  void TearDown() override {
    // Cleared again before the shell is torn down, so no script variable outlives the test.
    VARQ.Free();
    ShellTest::TearDown();
  }

  // Stores a message (id 1 unless set) on this thread.
  static void Store(MESSAGES_RECORD message) {
    ASSERT_EQ(ACCESS_MESSAGES->Open(), 0);
    // An EmailID of 0 counts as unset, which is why records built by Mail() are all stored as
    // message 1 unless a test picks another id.
    if (message.EmailID == 0) message.EmailID = 1;
    // Insert writes whatever is in the shared buffer M_, so the record must be copied in first.
    M_ = message;
    ASSERT_EQ(ACCESS_MESSAGES->Insert(), 0);
    ACCESS_MESSAGES->Close();
  }
  // Stores the contacts and, as message 1, a mass mailing to the category "Friends".
  static void StoreMassMailing(const std::vector<Person>& people) {
    ASSERT_EQ(ACCESS_CONTACT->Open(), 0);
    std::int32_t id = 0;
    for (const Person& p : people) {
      // C_ is reset for every person so no field of the previous contact carries over; ids run 1,
      // 2, 3… in list order.
      C_ = CONTACT_RECORD{};
      C_.ClientID = ++id;
      C_.FirstName = p.first;
      C_.LastName = p.last;
      C_.Email = p.email;
      C_.ContactCategory = p.category;
      ASSERT_EQ(ACCESS_CONTACT->Insert(), 0);
    }
    ACCESS_CONTACT->Close();
    MESSAGES_RECORD m;
    m.MailType = "Mass Mailing";
    m.EmailToGroup = "Friends";
    m.Subject = "Hello";
    m.Message = "Body";
    Store(m);
  }
  // Clears M_ and sets only the key before the fetch, so every returned field comes from the
  // table; EXPECT rather than ASSERT because the helper returns a value.
  static MESSAGES_RECORD Stored(std::int32_t id = 1) {
    ACCESS_MESSAGES->Open();
    M_ = MESSAGES_RECORD{};
    M_.EmailID = id;
    EXPECT_EQ(ACCESS_MESSAGES->Fetch(M__KEYEMAILID), 0);
    ACCESS_MESSAGES->Close();
    return M_;
  }
  // SendEmailMessage on a runtime thread, as the script runner calls it, answering its boxes.
  std::int32_t Send(std::int32_t id, std::uint8_t in_buffer, std::uint8_t reload,
                    const MESSAGES_RECORD* buffer = nullptr) {
    // Stays -1 if the runtime thread never runs the lambda.
    std::int32_t result = -1;
    TestDriver ui;
    ui.AnswerMessage(BUTTON_OK);
    ui.Start([&] {
      // When a buffer is given it replaces M_ on the runtime thread just before the call, standing
      // in for the record the form holds.
      if (buffer != nullptr) M_ = *buffer;
      result = SendEmailMessage(id, in_buffer, reload);
    });
    ui.Finish();
    // Rebuilt on every call as "caption: text", so a box with caption "Error!" and text "Email not
    // setup…" compares equal to the strings the tests expect.
    boxes_.clear();
    for (const SeenRequest& r : ui.Messages()) boxes_.push_back(r.caption + ": " + r.text);
    return result;
  }
  const std::vector<std::string>& Boxes() const { return boxes_; }
  std::vector<std::string> boxes_;
};

// EmailID stays 0 here, so Store files the record as message 1.
MESSAGES_RECORD Mail(const char* to, const char* subject = "Hello") {
  MESSAGES_RECORD m;
  m.MailType = "Email";
  m.EmailTo = to;
  m.Subject = subject;
  m.Message = "Body";
  return m;
}

TEST_F(SendEmailMessageTest, AScriptStepSendsTheStoredMessageWithItsVariablesAndStampsTheDate) {
  LocalSmtpServer server;
  EMAIL_HOST = server.host();
  std::ofstream("notes.txt") << "attached notes";
  SetScriptVariable("Q4", "Who");
  // Recipients split on ";" in To and on "," in BCC; all five must reach the envelope, and they
  // are sorted because their order is not fixed.
  MESSAGES_RECORD m = Mail("bob@to.test; carl@to.test", "Report for [WHO] [[draft]");
  // With no name given, the mail still goes to the bare addresses.
  m.EmailToName = "";
  m.CC = "cc@cc.test";
  m.BCC = "hidden@bcc.test, hidden2@bcc.test";
  m.Attachment = "notes.txt";
  // The lone "." line would end the SMTP data if sent raw; the received body must still contain it
  // unchanged.
  m.Message = "Total for [WHO]:\r\n.\r\nend";
  Store(m);

  // Message 1, read from the table (not the buffer), with reload set, as a script step calls it.
  EXPECT_EQ(Send(1, 0, 1), 0);
  const auto mails = server.Mails(1);
  ASSERT_EQ(mails.size(), 1U);
  auto to = mails[0].recipients;
  std::sort(to.begin(), to.end());
  EXPECT_EQ(to, (std::vector<std::string>{"bob@to.test", "carl@to.test", "cc@cc.test",
                                          "hidden2@bcc.test", "hidden@bcc.test"}));
  EXPECT_EQ(mails[0].sender, "ann@sender.test");
  EXPECT_EQ(mails[0].Header("from"), "Ann Lee <ann@sender.test>");
  // "[WHO]" is replaced by the variable's value and the doubled "[[" becomes a single "[".
  EXPECT_EQ(mails[0].Header("subject"), "Report for Q4 [draft]");
  std::string body = mails[0].Body();
  // Carriage returns and trailing newlines are dropped so the check does not depend on the
  // server's line endings.
  body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  while (!body.empty() && body.back() == '\n') body.pop_back();
  EXPECT_EQ(body, "Total for Q4:\n.\nend");
  ASSERT_EQ(mails[0].AttachmentCount(), 1);
  EXPECT_EQ(mails[0].AttachmentData(0), "attached notes");

  // Only a successful send stamps LastDateSent with today's date.
  EXPECT_EQ(Stored().LastDateSent, TODAY());
  // After the send, the outcome and the settings used are published as script variables.
  EXPECT_EQ(Variable("MAIL"), "Sent");
  EXPECT_EQ(Variable("MAILERROR"), "None");
  EXPECT_EQ(Variable("EMAILHOST"), server.host());
  EXPECT_EQ(Variable("EMAILSENDERNAME"), "Ann Lee");
  EXPECT_EQ(Variable("EMAILRETURNPATH"), "ann@sender.test");
  EXPECT_TRUE(Boxes().empty());
}

// From the form the buffer is sent as it stands; the stored record gets the sent date and
// nothing else of what the form shows (the form saves that, or not).
TEST_F(SendEmailMessageTest, FromTheFormTheBufferIsSentAndOnlyTheDateIsStored) {
  LocalSmtpServer server;
  EMAIL_HOST = server.host();
  Store(Mail("bob@to.test"));
  // The buffer differs from the stored record in both recipient and subject, so the test can tell
  // which one was sent and which one was written back.
  MESSAGES_RECORD on_screen = Mail("carl@to.test", "Edited on screen");
  on_screen.EmailID = 1;
  // Id 0, with in_buffer set and no reload: the message comes from M_ as the form left it.
  EXPECT_EQ(Send(0, 1, 0, &on_screen), 0);
  const auto mails = server.Mails(1);
  ASSERT_EQ(mails.size(), 1U);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"carl@to.test"});
  const MESSAGES_RECORD stored = Stored();
  EXPECT_EQ(stored.LastDateSent, TODAY());
  // The stored To and Subject still show the table's values, not the buffer's.
  EXPECT_EQ(stored.EmailTo.str(), "bob@to.test");
  EXPECT_EQ(stored.Subject.str(), "Hello");
}

// The sender's name goes into FROM in double quotes before the address, and the mail's From
// line keeps them; a name without an address stands alone, an address without a name bare.
TEST_F(SendEmailMessageTest, TheSendersNameIsQuotedBeforeTheAddress) {
  struct Case {
    const char* name;
    const char* sender;
    const char* from;
  };
  for (const Case& c :
       {Case{"Ann Lee", "ann@sender.test", "\"Ann Lee\" <ann@sender.test>"},
        Case{"Lee, Ann", "ann@sender.test", "\"Lee, Ann\" <ann@sender.test>"},
        Case{"Ann", "ann@sender.test", "\"Ann\" <ann@sender.test>"},
        Case{"", "ann@sender.test", "ann@sender.test"}, Case{"Ann Lee", "", "Ann Lee"}}) {
    EMAIL_SENDERNAME = c.name;
    EMAIL_SENDER = c.sender;
    SENDMAILCLASS mail;
    FillMailSender(mail, "Varnodex", false);
    EXPECT_EQ(mail.FROM, c.from) << c.name << " / " << c.sender;
  }

  LocalSmtpServer server;
  EMAIL_HOST = server.host();
  EMAIL_SENDERNAME = "Ann";
  EMAIL_SENDER = "ann@sender.test";
  Store(Mail("bob@to.test"));
  EXPECT_EQ(Send(1, 0, 1), 0);
  const auto mails = server.Mails(1);
  ASSERT_EQ(mails.size(), 1U);
  // The raw text is searched so the quotes are checked exactly as they appear on the From line.
  EXPECT_NE(mails[0].raw.find("\r\nFrom: \"Ann\" <ann@sender.test>\r\n"), std::string::npos)
      << mails[0].raw;
}

TEST_F(SendEmailMessageTest, ARefusedMailIsReportedInTheVariablesAndNotStamped) {
  LocalSmtpServer server;
  EMAIL_HOST = server.host();
  Store(Mail("reject@to.test"));
  // The server rejects this recipient with a 550 reply, and SendEmailMessage returns 9.
  EXPECT_EQ(Send(1, 0, 1), 9);
  EXPECT_EQ(Variable("MAIL"), "Error");
  // MAILERROR joins "Mail Server Error:" and the server's reply with a bare "\r".
  EXPECT_EQ(Variable("MAILERROR"), "Mail Server Error:\r550 5.1.1 No such mailbox here");
  // A refused message keeps LastDateSent at 0.
  EXPECT_EQ(Stored().LastDateSent, 0);
  EXPECT_TRUE(Boxes().empty()) << "the caller decides what to show";
}

TEST_F(SendEmailMessageTest, IncompleteSettingsAndMissingRecipientsAreRefused) {
  LocalSmtpServer server;
  const std::string closed = test::ClosedPortHost();
  const std::string mail_box =
      "Error!: Email not setup.  Select File > Options, Email tab, and fill in the required "
      "information.";
  const std::string news_box =
      "Error!: Email (News) not setup. Select File > Options, Email tab, and fill in the required "
      "information.";
  struct Case {
    const char* what;
    const char* type;
    const char* to;
    std::string email_host, email_sender, news_host;
    std::int32_t id;
    std::int32_t result;
    std::string box;  // empty: none
  } cases[] = {
      {"no mail server", "Email", "bob@to.test", "", "ann@sender.test", server.host(), 1, 1,
       mail_box},
      {"no mail sender", "Email", "bob@to.test", server.host(), "", server.host(), 1, 1, mail_box},
      {"no news server", "News", "alt.test", server.host(), "ann@sender.test", "", 1, 1, news_box},
      {"news without a mail server", "News", "alt.test", "", "", closed, 1, 6, ""},
      {"mail without a news server", "Email", "bob@to.test", server.host(), "ann@sender.test", "",
       1, 0, ""},
      {"To is n/a", "Email", "N/a", server.host(), "ann@sender.test", "", 1, 15, ""},
      {"no To", "Email", "", server.host(), "ann@sender.test", "", 1, 15, ""},
      {"no such message", "Email", "bob@to.test", server.host(), "ann@sender.test", "", 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Message 1 from the previous case is deleted first, so Store's Insert of id 1 does not hit an
    // existing key.
    ACCESS_MESSAGES->Open();
    M_.EmailID = 1;
    if (ACCESS_MESSAGES->TryFetch(M__KEYEMAILID) == 0) ACCESS_MESSAGES->Delete();
    ACCESS_MESSAGES->Close();
    MESSAGES_RECORD m = Mail(c.to);
    m.MailType = c.type;
    Store(m);
    EMAIL_HOST = c.email_host;
    EMAIL_SENDER = c.email_sender;
    NEWS_HOST = c.news_host;
    EXPECT_EQ(Send(c.id, 0, 1), c.result);
    const auto boxes = Boxes();
    if (c.box.empty()) {
      // boxes.front() is only streamed when the expectation fails, which means at least one box
      // exists.
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
  }
}

TEST_F(SendEmailMessageTest, ANewsMessageIsPostedToItsGroupsWithDotsStuffed) {
  // The responder answers the post with the given reply and expects the credentials "reader:pw".
  test::NewsResponder responder("240 article posted ok", "reader:pw");
  NEWS_HOST = responder.host();
  NEWS_USER = "reader";
  NEWS_PASSWORD = "pw";
  // The groups "alt.test, comp.misc" must be sent as "alt.test,comp.misc", without the space.
  MESSAGES_RECORD m = Mail("alt.test, comp.misc", "News of [[the] day");
  m.MailType = "News";
  // Body lines that start with a dot must go out with the dot doubled: "." becomes "..", and
  // ".hidden" becomes "..hidden".
  m.Message = "first\r\n.\r\n.hidden\r\nlast";
  Store(m);
  EXPECT_EQ(Send(1, 0, 1), 0);
  const auto lines = responder.Lines();
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("AUTHINFO USER reader"));
  EXPECT_TRUE(has("POST"));
  EXPECT_TRUE(has("Newsgroups: alt.test,comp.misc"));
  EXPECT_TRUE(has("Subject: News of [the] day"));
  EXPECT_TRUE(has("From: Ann Lee <ann@sender.test>"));
  EXPECT_TRUE(has(".."));
  EXPECT_TRUE(has("..hidden"));
  EXPECT_TRUE(has("QUIT"));
  EXPECT_EQ(Stored().LastDateSent, TODAY());
  EXPECT_EQ(Variable("MAIL"), "Sent");
}

TEST_F(SendEmailMessageTest, ARefusedPostGivesTheServersReply) {
  test::NewsResponder responder("441 posting failed");
  NEWS_HOST = responder.host();
  MESSAGES_RECORD m = Mail("alt.test");
  m.MailType = "News";
  Store(m);
  // A 441 reply to the post gives the same result 9 as a refused mail, and the reply is copied
  // into MAILERROR.
  EXPECT_EQ(Send(1, 0, 1), 9);
  EXPECT_EQ(Variable("MAILERROR"), "Mail Server Error:\r441 posting failed");
}

TEST_F(SendEmailMessageTest, AMassMailingSendsOneMailPerContactOfTheCategory) {
  LocalSmtpServer server;
  EMAIL_HOST = server.host();
  // Only Dora and Eli should get mail: "No Address" has an empty email, and Wes is in the Work
  // category.
  StoreMassMailing({{"Dora", "Fox", "dora@f.test", "Friends"},
                    {"Eli", "Gray", "eli@g.test", "Friends"},
                    {"No", "Address", "", "Friends"},
                    {"Wes", "Work", "wes@w.test", "Work"}});

  EXPECT_EQ(Send(1, 0, 1), 0);
  const auto mails = server.Mails(2);
  ASSERT_EQ(mails.size(), 2U);
  std::vector<std::string> to;
  for (const auto& mail : mails) {
    // Each mail has exactly one recipient, and its To header reads "First Last <email>".
    ASSERT_EQ(mail.recipients.size(), 1U) << "nobody sees the others";
    to.push_back(*mail.Header("to"));
  }
  std::sort(to.begin(), to.end());
  EXPECT_EQ(to, (std::vector<std::string>{"Dora Fox <dora@f.test>", "Eli Gray <eli@g.test>"}));
  EXPECT_EQ(Stored().LastDateSent, TODAY());

  Store([] {
    MESSAGES_RECORD empty = Mail("");
    empty.EmailID = 2;
    empty.MailType = "Mass Mailing";
    empty.EmailToGroup = "Nobody";
    return empty;
  }());
  // A group with no contacts gives 15, the same result as an empty To.
  EXPECT_EQ(Send(2, 0, 1), 15);
}

// A mailing to a server that takes the connection and never answers: the first mail waits out
// its time limit and the mailing ends there, not after one wait per contact; the log names the
// contacts left, and the message stays unsent.
TEST_F(SendEmailMessageTest, AMassMailingEndsAtTheFirstMailTheServerDoesNotAnswer) {
  test::SilentServer silent;
  // The limit on how long the mail may take is 1 s while `limit` lives, so the silent server makes
  // the send fail quickly.
  const ScopedProgramServices limit(&ProgramServices::mail_total_limit, std::chrono::seconds(1));
  EMAIL_HOST = silent.host();
  // Logging is switched on so the failure is written to VX98Evnt.LOG, and switched off again right
  // after the send.
  GLO_USELOG = 1;
  StoreMassMailing({{"Dora", "Fox", "dora@f.test", "Friends"},
                    {"Eli", "Gray", "eli@g.test", "Friends"},
                    {"Fay", "Hill", "fay@h.test", "Friends"}});

  EXPECT_EQ(Send(1, 0, 1), MAIL_RECEIVEFAILED);
  GLO_USELOG = 0;
  EXPECT_EQ(Stored().LastDateSent, 0);
  std::ifstream in("VX98Evnt.LOG");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(std::min<std::size_t>(line.size(), 22)));
  const std::string port = EMAIL_HOST.str().substr(EMAIL_HOST.str().find(':') + 1);
  // Three lines: the timeout, the first contact that failed, and one summary line for the
  // remaining 3 − 1 = 2 contacts.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Mail Error                      Error:  Failed to receive No answer from "
                       "127.0.0.1 port " +
                           port + " within 1 s.",
                       "Mail Error                      Could not send dora@f.test",
                       "Mail Error                      Could not send to the other 2 contacts of "
                       "Friends: each mail would fail the same way"}));
}

}  // namespace
}  // namespace vx
