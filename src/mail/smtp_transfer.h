#pragma once
// One message sent over SMTP with libcurl, on a worker thread of its own so
// that the user interface and the publication's timers go on meanwhile.
//
// The transfer connects to the server (TLS from the first byte on port 465;
// on every other port STARTTLS when the server offers it, and required when
// credentials are set, so a password never crosses the line in the clear),
// verifies the server's certificate, authenticates when a user and a
// password are both given, sends the message as MIME parts (attachments are
// read from their files while sending, never loaded whole) and ends with
// QUIT. Every wait is bounded by the time-out; Cancel stops it within a
// fraction of a second, whatever it is waiting for.

#include "mail/mail_message.h"
#include "mail/server_address.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quarvel::mail {

inline constexpr std::chrono::milliseconds kDefaultMailTimeout{60000};

struct SmtpSettings {
    ServerAddress server;
    // UTF-8. Authentication only when both are non-empty.
    std::string user;
    std::string password;
    // A further file of trusted certificates (PEM); empty: the system's.
    std::string caFile;
    std::chrono::milliseconds timeout = kDefaultMailTimeout;

    bool hasCredentials() const { return !user.empty() && !password.empty(); }
};

enum class SmtpOutcome {
    Sent,
    ConnectFailed,     // no server answered: unreachable, refused, silent
    AccessDenied,      // the server refused the user and password
    Cancelled,         // the user pressed Cancel
    EncryptionMissing, // credentials set but the server offers no STARTTLS
    Failed,            // anything else; `text` says what
};

struct SmtpResult {
    SmtpOutcome outcome = SmtpOutcome::Failed;
    std::string text; // the transfer's own description of a failure
};

class SmtpTransfer {
public:
    SmtpTransfer(SmtpSettings settings, MailMessage message);
    // Cancels a transfer still running and waits for its thread.
    ~SmtpTransfer();
    SmtpTransfer(const SmtpTransfer&) = delete;
    SmtpTransfer& operator=(const SmtpTransfer&) = delete;

    // Starts the worker; `finished` runs on it once the result is set.
    void start(std::function<void()> finished = {});
    bool finished() const { return finished_.load(); }
    // Waits for the worker; true when it finished within `limit`.
    bool waitFor(std::chrono::milliseconds limit);
    // 0..100: how much of the message has been sent.
    int percent() const { return percent_.load(); }
    void cancel() { cancel_.store(true); }
    // Valid once finished() is true.
    const SmtpResult& result() const { return result_; }

    // The whole transfer on the calling thread.
    static SmtpResult Run(const SmtpSettings& settings, const MailMessage& message,
                          const std::atomic<bool>& cancel, std::atomic<int>& percent);

private:
    SmtpSettings settings_;
    MailMessage message_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> percent_{0};
    std::atomic<bool> finished_{false};
    SmtpResult result_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::thread worker_;
};

} // namespace quarvel::mail
