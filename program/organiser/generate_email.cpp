/*
 * Opens the "Email Message" window. It is prefilled with the last recipient from VXMSG.INI and
 * with the message's title and text. OK checks the mail settings and then the address, sends
 * through SENDMAILCLASS, reports the outcome, saves the recipient and closes.
 */
#include "program/organiser/generate_email.h"

#include <string>

#include "datadll/dictionary/globals.h"
#include "framework/window_manager.h"
#include "program/organiser/send_email_message.h"
#include "program/organiser/send_mail_class.h"
#include "program/windows/window_procedure_scope.h"
#include "runtime/fixed_string.h"
#include "runtime/ini_file.h"
#include "runtime/window/cursor_scope.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window.h"

namespace vx {
namespace {

constexpr std::string_view kRecipientFile = "VXMSG.INI";

}  // namespace

void GenerateEmail(const TaskMessage& message) {
  String<255> address = GETINI("Recipient", "Email", "", kRecipientFile);
  String<60> name = GETINI("RecipientName", "Email", "", kRecipientFile);
  // As wide as the message window's title and the hand-over record's text.
  String<60> subject = message.title;
  String<4096> body = message.text;

  Window window("Email Message");
  window.Prompt("Recipient's E-mail address:");
  const int address_field = window.Entry(address, "@s255");
  window.Prompt("Recipient's Name:");
  window.Entry(name, "@s60");
  window.Prompt("Subject:");
  window.Entry(subject, "@s60");
  window.Prompt("Message");
  window.Text(body);
  Control& ok = window.Button("&OK").Default();
  Control& cancel = window.Button("Cancel");

  WindowManager manager(window);
  const WindowProcedureScope scope("GenerateEmail", manager);
  scope.KeepPlaceWhenMoved();
  manager.CancelControl = cancel;
  manager.OnAccepted(ok, [&] {
    // Copies the controls into the strings, so the checks below see what was typed.
    window.Update();
    // What the mail cannot leave without is asked for before anything is sent, and the form
    // stays as typed: the settings can be made in Options meanwhile and OK pressed again.
    if (const std::string not_set_up = MailNotSetUpText("The message", "OK"); !not_set_up.empty()) {
      MESSAGE(not_set_up, "Email Not Set Up", MessageIcon::Exclamation);
      return;
    }
    if (address.blank()) {
      MESSAGE("Enter the recipient's e-mail address.", "Email Message", MessageIcon::Exclamation);
      // Puts focus on the empty address field so the user can fill it in and press OK again.
      window.Select(address_field);
      return;
    }
    SENDMAILCLASS mail;
    FillMailSender(mail, "Varnodex", false);
    // A blank subject is sent as "Forwarded Message".
    mail.SETSUBJECT(subject.blank() ? std::string_view("Forwarded Message") : subject.clipped());
    // A blank name falls back to the address, and that address is also what gets saved as the name
    // below.
    if (name.blank()) name = address.clipped();
    mail.ADDTO(address.clipped(), name.clipped());
    mail.SETMESSAGETEXT(body.clipped(), 6);
    std::int32_t result = 0;
    {
      // The cross cursor shows only while SEND runs, and the scope ends before any result box
      // appears.
      const CursorScope sending(window, CursorCross);
      result = mail.SEND();
    }
    if (result == 0) {
      MESSAGE("Message sent.", "Status");
    } else {
      // The failure box adds the configured sender and host, so the user can check the settings
      // that were used.
      MESSAGE("Message was not sent.\n\nError:\n" + mail.ERRORTEXT(result) +
                  "\n\nSender:" + std::string(EMAIL_SENDER.clipped()) +
                  "\nHost:" + std::string(EMAIL_HOST.clipped()),
              "Status");
    }
    mail.KILL();
    // The recipient is saved whether or not the send succeeded.
    PUTINI("Recipient", "Email", address.clipped(), kRecipientFile);
    PUTINI("RecipientName", "Email", name.clipped(), kRecipientFile);
    manager.PostClose();
  });
  manager.OnAccepted(cancel, [&] { manager.PostClose(); });
  manager.Run();
}

}  // namespace vx
