/*
 * Implements the mail object: its setters store clipped texts, address rows and attachment names,
 * and SEND turns them into an envelope and a built message, which it hands to the mail transport.
 * INIT, which clears everything through KILL first, must come before the setters. SEND checks
 * every address field and the sender before it reads attachments or connects, and it reports
 * progress through the callback. The free functions map transport outcomes to MAIL_ result codes
 * and texts, and choose the time limits and the transport from the program services.
 */
#include "program/organiser/send_mail_class.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <set>
#include <tuple>

#include "platform/user_file.h"
#include "program/common/program_services.h"
#include "program/organiser/mail_message.h"
#include "runtime/fixed_string.h"
#include "runtime/text_functions.h"
#include "runtime/threads.h"

namespace vx {
namespace {

constexpr std::size_t kHeaderText = 200;
constexpr std::size_t kDebugFileText = 255;
constexpr std::size_t kServerErrorText = 499;  // and the terminating zero of the 500-byte field
constexpr std::size_t kErrorText = 255;

// Clips the text, then cuts it to `size`; the setters below use it with the limit of their field.
std::string Stored(std::string_view text, std::size_t size) {
  return std::string(CutUtf8(ClipView(text), size));
}

// A line break in the sender would end the From header (or the envelope's MAIL FROM) early.
bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// The addresses of address rows. A row's name is used only for a field that holds one
// address without a name of its own (callers pass the whole field as the name of a Cc).
// Answers why the rows cannot be sent to ("holds ..."), empty when they can.
std::string CollectAddresses(const std::vector<SENDMAILCLASS::AddressRow>& rows,
                             std::vector<MailAddress>& out) {
  // The first bad row ends the walk with its reason; SEND then refuses the whole mail, so the
  // addresses already collected are never used.
  for (const auto& row : rows) {
    // A line break in an address field is never part of an address: the field is refused
    // whole rather than read as some other recipient.
    if (HoldsLineBreak(row.EMAIL)) return "holds a line break (CR or LF): " + HeaderSafe(row.EMAIL);
    if (HeaderSafe(row.EMAIL) != row.EMAIL)
      return "holds a control character: " + HeaderSafe(row.EMAIL);
    std::vector<MailAddress> found = SplitAddressList(row.EMAIL);
    if (found.size() == 1 && found[0].name.empty() && ClipView(row.NAME) != ClipView(row.EMAIL)) {
      found[0].name = row.NAME;
    }
    for (const MailAddress& a : found) {
      if (!IsSendableAddress(a.email)) return "holds an address that cannot be sent to: " + a.email;
      out.push_back(a);
    }
  }
  return {};
}

std::string AddressHeader(const std::vector<MailAddress>& addresses) {
  std::string out;
  for (const MailAddress& a : addresses) {
    // Each address after the first goes on a folded continuation line (CRLF and a space), so a
    // long To or Cc header is split into lines.
    if (!out.empty()) out += ",\r\n ";
    out += FormatAddress(a);
  }
  return out;
}

// Reads an attachment; `why` says what is wrong with the file when it cannot be read.
bool ReadAttachment(const std::filesystem::path& path, std::string& content, std::string& why) {
  platform::UserFile file = platform::UserFile::Open(path, kAttachmentLimit);
  if (file.ReadAll(content)) return true;
  // The reason follows the file's name: "/home/ann/Reports is a folder, not a file".
  why = path.string() + " " + file.why();
  return false;
}

}  // namespace

void SENDMAILCLASS::INIT() {
  // KILL runs first, so a reused object drops the texts and rows of its previous mail. The
  // defaults follow: priority 3, for which SEND writes no X-Priority header, message type 6, and
  // the time limits from MailTimeLimitsInUse.
  KILL();
  PRIORITY = 3;
  SERVERMODE = 1;
  MESSAGETEXTAVAIL = 0;
  MESSAGETYPE = 6;
  SENDMAILCALLBACK = nullptr;
  OEMTOANSI = 0;
  BYTESPROCESSED = 0;
  BYTESTOTAL = 0;
  USERCANCEL = 0;
  const MailTimeLimits limits = MailTimeLimitsInUse();
  CONNECTTIMEOUT = limits.connect;
  TOTALTIMEOUT = limits.total;
}

void SENDMAILCLASS::KILL() {
  // Only the texts and lists are cleared; the numeric settings and the callback keep their values
  // until INIT sets them.
  for (std::string* text : {&MAILHOST, &MAILER, &FROM, &RETURNPATH, &ORGANIZATION, &SUBJECT,
                            &TONAME, &USERNAME, &USERPASSWORD, &MESSAGETEXT, &DEBUGFILE,
                            &SERVERERRORMESSAGE, &NETRCFILE, &CAFILE, &FAILUREDETAIL}) {
    text->clear();
  }
  TOADR.clear();
  CCADR.clear();
  BCCADR.clear();
  ATTACHMENTS.clear();
}

void SENDMAILCLASS::SETMAILHOST(std::string_view text) { MAILHOST = Stored(text, kHeaderText); }
void SENDMAILCLASS::SETMAILER(std::string_view text) { MAILER = Stored(text, kHeaderText); }
void SENDMAILCLASS::SETFROM(std::string_view text) { FROM = Stored(text, kHeaderText); }
void SENDMAILCLASS::SETRETURNPATH(std::string_view text) { RETURNPATH = Stored(text, kHeaderText); }
void SENDMAILCLASS::SETORGANIZATION(std::string_view text) {
  ORGANIZATION = Stored(text, kHeaderText);
}
void SENDMAILCLASS::SETSUBJECT(std::string_view text) { SUBJECT = Stored(text, kHeaderText); }
void SENDMAILCLASS::SETDEBUGFILE(std::string_view text) {
  DEBUGFILE = Stored(text, kDebugFileText);
}
void SENDMAILCLASS::SETSERVERMODE(std::uint8_t mode) { SERVERMODE = mode; }
void SENDMAILCLASS::SETCALLBACK(std::function<void(std::uint32_t, std::uint32_t)> callback) {
  SENDMAILCALLBACK = std::move(callback);
}

// Address fields are kept whole: a field of several addresses cut short would send to an
// address nobody wrote.
void SENDMAILCLASS::ADDTO(std::string_view address, std::string_view name) {
  if (ClipView(address).empty()) return;
  // The address is stored clipped but not cut, while the name is cut to kHeaderText.
  TOADR.push_back({Stored(name, kHeaderText), std::string(ClipView(address))});
}

void SENDMAILCLASS::ADDCC(std::string_view address, std::string_view name) {
  if (ClipView(address).empty()) return;
  CCADR.push_back({Stored(name, kHeaderText), std::string(ClipView(address))});
}

void SENDMAILCLASS::ADDBCC(std::string_view address) {
  if (ClipView(address).empty()) return;
  // A Bcc row carries no name because Bcc addresses go only into the envelope, never into a
  // header.
  BCCADR.push_back({std::string(), std::string(ClipView(address))});
}

void SENDMAILCLASS::ADDATTACHMENT(std::string_view file_name, std::uint8_t file_type) {
  if (ClipView(file_name).empty()) return;
  ATTACHMENTS.push_back({Stored(file_name, kDebugFileText), file_type});
}

void SENDMAILCLASS::SETMESSAGETEXT(std::string_view body, std::uint8_t message_type) {
  // Setting MESSAGETEXTAVAIL is what makes SEND use this body; without this call SEND sends an
  // empty body.
  MESSAGETEXT = std::string(ClipView(body));
  MESSAGETEXTAVAIL = 1;
  MESSAGETYPE = message_type;
}

std::int32_t SENDMAILCLASS::SEND() {
  // With no To rows SEND answers at once, before the error texts of an earlier send are cleared
  // and without calling the callback.
  if (TOADR.empty()) return MAIL_NORECIPIENTS;
  SERVERERRORMESSAGE.clear();
  FAILUREDETAIL.clear();
  // Every later exit goes through finish. It takes the byte counters and zeroes them, along with
  // USERCANCEL, for the next send, then gives the final counts to the callback once.
  const auto finish = [this](std::int32_t result) {
    const std::uint32_t done = BYTESPROCESSED;
    const std::uint32_t total = BYTESTOTAL;
    BYTESPROCESSED = 0;
    BYTESTOTAL = 0;
    USERCANCEL = 0;
    if (SENDMAILCALLBACK) SENDMAILCALLBACK(done, total);
    return result;
  };

  const auto refuse = [&](std::string why) {
    FAILUREDETAIL = std::move(why);
    return finish(MAIL_BADARGUMENTS);
  };
  std::vector<MailAddress> to, cc, bcc;
  // To, Cc and Bcc are checked in that order. The first bad row refuses the whole mail with the
  // field named first, as in "Cc holds a control character: ...", so nobody receives it.
  for (const auto& [rows, out, field] :
       {std::tuple(&TOADR, &to, "To"), std::tuple(&CCADR, &cc, "Cc"),
        std::tuple(&BCCADR, &bcc, "Bcc")}) {
    if (std::string why = CollectAddresses(*rows, *out); !why.empty())
      return refuse(std::string(field) + " " + why);
  }
  // TOADR held rows, but splitting them can still yield no address, and that also counts as no
  // recipients.
  if (to.empty()) return finish(MAIL_NORECIPIENTS);
  if (HoldsLineBreak(FROM)) return refuse("From holds a line break (CR or LF)");
  if (HoldsLineBreak(RETURNPATH)) return refuse("the return address holds a line break (CR or LF)");
  if (MAILHOST.empty()) return refuse("no mail server is named");
  const SenderParts sender = MailSender(FROM, RETURNPATH);
  // An empty envelope sender passes this check; only a non-empty one must be sendable.
  if (!sender.envelope.empty() && !IsSendableAddress(sender.envelope)) {
    return refuse("the sender's address cannot be sent to: " + sender.envelope);
  }

  platform::MailEnvelope envelope;
  envelope.sender = sender.envelope;
  std::set<std::string> seen;
  for (const auto* list : {&to, &cc, &bcc}) {
    for (const MailAddress& a : *list) {
      if (seen.insert(UPPER(a.email)).second) envelope.recipients.push_back(a.email);
    }
  }

  MailContent content;
  auto& h = content.headers;
  h.emplace_back("Date", MailDate(std::time(nullptr)));
  if (!sender.header.empty()) h.emplace_back("From", sender.header);
  const MailAddress reply = ParseAddress(RETURNPATH);
  if (!reply.email.empty() && reply.email != ParseAddress(sender.header).email) {
    h.emplace_back("Reply-To", FormatAddress(reply));
  }
  if (!ORGANIZATION.empty()) h.emplace_back("Organization", EncodeHeaderText(ORGANIZATION));
  h.emplace_back("To", AddressHeader(to));
  if (!cc.empty()) h.emplace_back("Cc", AddressHeader(cc));
  h.emplace_back("Subject", EncodeHeaderText(SUBJECT));
  h.emplace_back("Message-ID", NewMessageId(sender.envelope));
  if (!MAILER.empty()) h.emplace_back("X-Mailer", EncodeHeaderText(MAILER));
  // Values outside 1 to 5, and 3 itself, write no X-Priority header.
  if (PRIORITY >= 1 && PRIORITY <= 5 && PRIORITY != 3)
    h.emplace_back("X-Priority", std::to_string(PRIORITY));
  content.body = MESSAGETEXTAVAIL != 0 ? MESSAGETEXT : std::string();
  // Attachments are read before any connection is made. The first unreadable file ends the send
  // with MAIL_NOMAILFILE, and FAILUREDETAIL holds its path and the reason. Only the last component
  // of the path is used as the attached file's name.
  for (const AttachmentRow& row : ATTACHMENTS) {
    MailAttachment file;
    const std::filesystem::path path(row.FILENAME);
    file.file_name = path.filename().string();
    if (!ReadAttachment(path, file.content, FAILUREDETAIL)) return finish(MAIL_NOMAILFILE);
    content.attachments.push_back(std::move(file));
  }
  // Each message gets its own boundary token, so a new token is drawn on every send.
  const std::string message = BuildMessage(content, "=_vx_" + UniqueToken());

  platform::TransferSettings settings;
  settings.host = MAILHOST;
  settings.user = USERNAME;
  settings.password = USERPASSWORD;
  settings.connect_timeout = CONNECTTIMEOUT;
  settings.total_timeout = TOTALTIMEOUT;
  settings.debug_file = DEBUGFILE;
  settings.netrc_file = NETRCFILE;
  settings.ca_file = CAFILE;
  // The transport reports progress through the member progress_, which is why stop is set on it
  // before the call.
  settings.progress = &progress_;
  // A program that ends does not wait out the server's time limit (off a run nothing ends).
  progress_.stop = [] { return THREAD() != 0 && ClosingDown(); };
  platform::MailTransport& transport = MailTransportInUse();
  platform::TransferOutcome outcome;
  {
    // The one-second tick and every other window go on while the server takes its time.
    const RuntimeUnlocked unlocked;
    outcome = transport.SendMail(settings, envelope, message);
  }
  const std::int32_t result = MailResultOf(outcome);
  // Only a server refusal keeps the server's reply, cut to kServerErrorText, for ERRORTEXT; any
  // other failure keeps the transport's detail instead.
  if (result == MAIL_SERVERERROR) SERVERERRORMESSAGE = Stored(outcome.reply_text, kServerErrorText);
  if (result != MAIL_SENT) FAILUREDETAIL = outcome.detail;
  return finish(result);
}

std::string SENDMAILCLASS::ERRORTEXT(std::int32_t code) const {
  // For MAIL_NOMAILFILE with the detail "/tmp/a.pdf is a folder, not a file", the result is "An
  // attachment cannot be read\r/tmp/a.pdf is a folder, not a file", cut to kErrorText. A server
  // error shows the server's reply and no detail.
  std::string text = MailErrorText(code, SERVERERRORMESSAGE);
  // "\r" breaks the line in a message box; the first line stays the code's own text.
  if (code != MAIL_SENT && code != MAIL_SERVERERROR && !FAILUREDETAIL.empty())
    text = std::string(CutUtf8(text + "\r" + FAILUREDETAIL, kErrorText));
  return text;
}

std::string MailErrorText(std::int32_t code, std::string_view server_message) {
  std::string text;
  // Each listed code maps to a fixed text; any code not listed here gives "Unknown error".
  switch (code) {
    case MAIL_BADARGUMENTS:
      text = "Bad arguments from form";
      break;
    case MAIL_NOMAILFILE:
      text = "An attachment cannot be read";
      break;
    case MAIL_NOSOCKETS:
      text = "Failed to start sockets";
      break;
    case MAIL_NORESOLVE:
      text = "Failed to resolve host";
      break;
    case MAIL_NOSOCKET:
      text = "Failed to obtain socket handle";
      break;
    case MAIL_NOCONNECT:
      text = "Failed to connect. Mail Server not found!";
      break;
    case MAIL_SENDFAILED:
      text = "Failed to send";
      break;
    case MAIL_RECEIVEFAILED:
      text = "Failed to receive";
      break;
    case MAIL_SERVERERROR:
      // "\r" breaks the line in a message box as the program's other texts do.
      text = "Mail Server Error:\r" + std::string(ClipView(server_message));
      break;
    case MAIL_NOHOSTIP:
      text = "Failed to resolve the host IP name";
      break;
    case MAIL_OUTOFMEMORY:
      text = "Out of memory";
      break;
    case MAIL_NOTEMPFILE:
      text = "Failed to open temporary file";
      break;
    case MAIL_USERCANCEL:
      text = "User Cancel";
      break;
    case MAIL_NORECIPIENTS:
      text = "No recipiens specified";
      break;
    default:
      text = "Unknown error";
      break;
  }
  // Every text, including a long server reply, is cut to kErrorText.
  return std::string(CutUtf8(text, kErrorText));
}

MailTimeLimits MailTimeLimitsInUse() {
  const ProgramServices& services = CurrentProgramServices();
  // A limit of zero or less in the program services counts as unset. Each limit then falls back to
  // its own built-in value, kMailConnectLimit or kMailTotalLimit, on its own.
  return {services.mail_connect_limit.count() > 0 ? services.mail_connect_limit
                                                  : std::chrono::milliseconds(kMailConnectLimit),
          services.mail_total_limit.count() > 0 ? services.mail_total_limit
                                                : std::chrono::milliseconds(kMailTotalLimit)};
}

platform::MailTransport& MailTransportInUse() {
  // Tests install another transport (mail_transport of common/program_services.h).
  platform::MailTransport* transport = CurrentProgramServices().mail_transport;
  return transport != nullptr ? *transport : platform::SystemMailTransport();
}

std::int32_t MailResultOf(const platform::TransferOutcome& outcome) {
  using platform::TransferFailure;
  // Each TransferFailure maps to exactly one code; the return after the switch covers a value
  // outside the listed ones.
  switch (outcome.failure) {
    case TransferFailure::None:
      return MAIL_SENT;
    case TransferFailure::BadArguments:
      return MAIL_BADARGUMENTS;
    case TransferFailure::StartFailed:
      return MAIL_NOSOCKETS;
    case TransferFailure::ResolveFailed:
      return MAIL_NORESOLVE;
    case TransferFailure::ConnectFailed:
      return MAIL_NOCONNECT;
    case TransferFailure::SendFailed:
      return MAIL_SENDFAILED;
    case TransferFailure::ReceiveFailed:
      return MAIL_RECEIVEFAILED;
    case TransferFailure::ServerRefused:
      return MAIL_SERVERERROR;
    case TransferFailure::OutOfMemory:
      return MAIL_OUTOFMEMORY;
    case TransferFailure::Cancelled:
      return MAIL_USERCANCEL;
    case TransferFailure::Unknown:
      return MAIL_UNKNOWN;
  }
  return MAIL_UNKNOWN;
}

SenderParts MailSender(std::string_view from, std::string_view return_path) {
  const MailAddress shown = ParseAddress(HeaderSafe(from));
  const MailAddress reply = ParseAddress(HeaderSafe(return_path));
  SenderParts out;
  const bool from_has_address = shown.email.find('@') != std::string::npos;
  out.envelope = !reply.email.empty() ? reply.email
                 : from_has_address   ? shown.email
                                      : std::string();
  if (from_has_address) {
    out.header = FormatAddress(shown);
  } else if (!out.envelope.empty()) {
    // A bare name: the name with the sender's address, so the receiver sees a valid From.
    out.header = FormatAddress({shown.email.empty() ? shown.name : shown.email, out.envelope});
  }
  return out;
}

}  // namespace vx
