// Mail through libcurl's SMTP, STARTTLS and netrc. libcurl escapes a line that begins with "."
// in the data itself, so the message is handed over as the caller built it.
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/curl_library.h"
#include "platform/mail_server.h"
#include "platform/mail_transport.h"
#include "platform/netrc_login.h"
#include "platform/news_post.h"
#include "platform/transfer_log.h"

namespace vx::platform {
namespace {

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// The server's name without the brackets of an IPv6 address, as a netrc file names it.
std::string NetrcName(const std::string& host) {
  return host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
}

std::filesystem::path CaFile(const TransferSettings& settings) {
  if (!settings.ca_file.empty()) return settings.ca_file;
  const char* bundle = std::getenv("CURL_CA_BUNDLE");
  return bundle != nullptr ? std::filesystem::path(bundle) : std::filesystem::path();
}

// Collects the server's replies (for the caller and the log) while libcurl talks.
struct Conversation {
  TransferLog* log = nullptr;
  TransferProgress* progress = nullptr;
  int reply_code = 0;
  std::string reply_text;
  bool reply_open = false;  // the last line was a "250-" continuation of a longer reply
  // The last error reply: libcurl says good-bye after a refusal, so the last reply is 221.
  int error_code = 0;
  std::string error_text;

  void Received(std::string_view text) {
    log->Received(text);
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))) {
        if (!reply_open) reply_text.clear();
        if (!reply_text.empty()) reply_text += ' ';
        reply_text.append(line);
        reply_code = std::atoi(std::string(line.substr(0, 3)).c_str());
        reply_open = line.size() > 3 && line[3] == '-';
        if (reply_code >= 400) {
          error_code = reply_code;
          error_text = reply_text;
        }
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
};

int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto& talk = *static_cast<Conversation*>(user);
  const std::string_view text(data, size);
  switch (type) {
    case CURLINFO_HEADER_IN:
      talk.Received(text);
      break;
    case CURLINFO_HEADER_OUT:
      talk.log->Sent(text);
      break;
    case CURLINFO_TEXT:
      talk.log->Note(text);
      break;
    default:
      break;  // the message itself is not logged
  }
  return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now) {
  auto& talk = *static_cast<Conversation*>(user);
  if (talk.progress == nullptr) return 0;
  talk.progress->bytes_total = static_cast<std::uint32_t>(total);
  talk.progress->bytes_processed = static_cast<std::uint32_t>(now);
  return talk.progress->Cancelled() ? 1 : 0;
}

struct Reader {
  const std::string* message;
  std::size_t offset = 0;
};

std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& reader = *static_cast<Reader*>(user);
  const std::size_t n = std::min(size * count, reader.message->size() - reader.offset);
  std::memcpy(buffer, reader.message->data() + reader.offset, n);
  reader.offset += n;
  return n;
}

TransferFailure FailureOf(CURLcode code, bool connected) {
  switch (code) {
    case CURLE_OK:
      return TransferFailure::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferFailure::BadArguments;
    case CURLE_FAILED_INIT:
      return TransferFailure::StartFailed;
    case CURLE_COULDNT_RESOLVE_HOST:
      return TransferFailure::ResolveFailed;
    case CURLE_COULDNT_CONNECT:
      return TransferFailure::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return connected ? TransferFailure::ReceiveFailed : TransferFailure::ConnectFailed;
    case CURLE_SEND_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return TransferFailure::SendFailed;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return TransferFailure::ReceiveFailed;
    case CURLE_OUT_OF_MEMORY:
      return TransferFailure::OutOfMemory;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferFailure::Cancelled;
    default:
      return TransferFailure::Unknown;
  }
}

// Whole seconds, at least one.
std::string Seconds(std::chrono::steady_clock::duration waited) {
  const auto seconds = std::chrono::round<std::chrono::seconds>(waited).count();
  return std::to_string(seconds < 1 ? 1 : seconds) + " s";
}

// What the user can act on beyond the failure's kind. A time-out says how long the server was
// waited for (a server that takes the connection and never answers ends so).
std::string FailureDetail(CURLcode code, const MailServer& server,
                          std::chrono::steady_clock::duration waited) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return "Tried " + server.Named() + ".";
    case CURLE_OPERATION_TIMEDOUT:
      return "No answer from " + server.Named() + " within " + Seconds(waited) + ".";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "No such host: " + server.host + ".";
    case CURLE_USE_SSL_FAILED:
      return server.Named() + " offers no STARTTLS, so the log-in was not sent.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return "The certificate of " + server.Named() + " is not trusted.";
    case CURLE_SSL_CONNECT_ERROR:
      return "No TLS connection with " + server.Named() + ".";
    case CURLE_LOGIN_DENIED:
      return "The log-in was refused.";
    default:
      return {};
  }
}

class CurlMailTransport final : public MailTransport {
 public:
  TransferOutcome SendMail(const TransferSettings& settings, const MailEnvelope& envelope,
                           const std::string& message) override {
    TransferOutcome outcome;
    const MailServer server = ParseMailServer(settings.host);
    if (!server.valid || envelope.recipients.empty()) {
      outcome.failure = TransferFailure::BadArguments;
      if (!server.valid) {
        outcome.detail = "The SMTP mail host \"" + settings.host +
                         "\" is not host, host:port or smtps://host[:port].";
      }
      return outcome;
    }
    // The log-in: the caller's, else the netrc file's, handed to libcurl to read. A file that
    // others may read is not used, and a mail that needs its log-in is not sent without it.
    const std::filesystem::path netrc_file =
        settings.netrc_file.empty() ? UserNetrcFile() : settings.netrc_file;
    bool netrc = false;
    if (settings.user.empty()) {
      const NetrcLogin found = FindNetrcLogin(netrc_file, NetrcName(server.host));
      if (found.answer == NetrcAnswer::Unsafe) {
        outcome.failure = TransferFailure::SendFailed;
        outcome.detail = netrc_file.string() +
                         " may be read by others, so its log-in was not used: make it "
                         "owner-only (chmod 600).";
        return outcome;
      }
      netrc = found.answer == NetrcAnswer::Found;
    }
    const bool log_in = netrc || !settings.user.empty();
    const CurlLibrary* api = LoadCurlLibrary();
    if (!api) {
      outcome.failure = TransferFailure::StartFailed;
      return outcome;
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api->easy_init(), api->easy_cleanup);
    if (!curl) {
      outcome.failure = TransferFailure::StartFailed;
      return outcome;
    }
    curl_slist* recipients = nullptr;
    for (const std::string& to : envelope.recipients)
      recipients = api->slist_append(recipients, to.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipient_list(recipients,
                                                                      api->slist_free_all);

    TransferLog log(settings.debug_file);
    Conversation talk{&log, settings.progress};
    Reader reader{&message};
    const std::string url = server.Url(LocalHostName());
    const std::string netrc_path = netrc_file.string();
    const std::string ca_file = CaFile(settings).string();
    CURL* h = curl.get();
    api->easy_setopt(h, CURLOPT_URL, url.c_str());
    api->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS whenever the server offers it; with a log-in, only over TLS (smtps:// is TLS
    // from the start either way).
    api->easy_setopt(h, CURLOPT_USE_SSL,
                     static_cast<long>(log_in ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!ca_file.empty()) api->easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
    api->easy_setopt(h, CURLOPT_MAIL_FROM, envelope.sender.c_str());
    api->easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    if (!settings.user.empty()) {
      api->easy_setopt(h, CURLOPT_USERNAME, settings.user.c_str());
      api->easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str());
    } else if (netrc) {
      api->easy_setopt(h, CURLOPT_NETRC_FILE, netrc_path.c_str());
      api->easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
    }
    api->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connect_timeout.count()));
    api->easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count()));
    api->easy_setopt(h, CURLOPT_UPLOAD, 1L);
    api->easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    api->easy_setopt(h, CURLOPT_READFUNCTION, OnRead);
    api->easy_setopt(h, CURLOPT_READDATA, &reader);
    api->easy_setopt(h, CURLOPT_VERBOSE, 1L);  // the replies reach OnDebug, logged or not
    api->easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
    api->easy_setopt(h, CURLOPT_DEBUGDATA, &talk);
    api->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api->easy_setopt(h, CURLOPT_XFERINFODATA, &talk);

    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = api->easy_perform(h);
    // A server that never said a word was waited for as long as the connection may take;
    // one that fell silent later, for as long as it was waited for.
    const std::chrono::steady_clock::duration waited =
        talk.reply_code == 0 ? std::min(settings.connect_timeout, settings.total_timeout)
                             : std::chrono::steady_clock::now() - started;
    curl_off_t connect_time = 0;
    api->easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connect_time);
    const bool connected = talk.reply_code != 0 || connect_time > 0;
    outcome.reply_code = talk.reply_code;
    outcome.reply_text = talk.reply_text;
    if (code == CURLE_OK) return outcome;
    log.Note(api->easy_strerror(code));
    outcome.detail = FailureDetail(code, server, waited);
    // An error reply from the server says more than libcurl's own code for it.
    if (code != CURLE_ABORTED_BY_CALLBACK && talk.error_code != 0) {
      outcome.failure = TransferFailure::ServerRefused;
      outcome.reply_code = talk.error_code;
      outcome.reply_text = talk.error_text;
    } else {
      outcome.failure = FailureOf(code, connected);
    }
    return outcome;
  }

  TransferOutcome PostArticle(const TransferSettings& settings,
                              const std::string& article) override {
    return PostNewsArticle(settings, article);
  }
};

}  // namespace

MailTransport& SystemMailTransport() {
  static CurlMailTransport transport;
  return transport;
}

}  // namespace vx::platform
