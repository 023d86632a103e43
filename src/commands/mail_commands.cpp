/*
 * Carries one mail command from the choice of server to the final error text. The server is
 * settled first, then the five arguments become a message, then the transfer runs while its
 * progress window is polled. The sending flag, the server and the mark that the user has chosen it
 * are held by the host's mail service, so they outlast a single call. The flag has to be up before
 * any window opens, because the event loop keeps running during the transfer and a script could
 * start the command again.
 */
#include "commands/mail_commands.h"

#include "engine/host.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "mail/mail_message.h"
#include "mail/server_address.h"
#include "mail/smtp_transfer.h"
#include "platform/codepage.h"
#include "platform/wait_cursor.h"
#include "pubdef/language_strings.h"

#include <chrono>
#include <optional>
#include <string>

namespace quarvel::commands {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNoServer = "An email server was not specified.";
constexpr std::string_view kUnableToConnect = "Unable to connect to email host:";
constexpr std::string_view kAccessDenied = "Access denied!";
constexpr std::string_view kCancelled = "SendMail Canceled.";
// Credentials are set and the server offers no encryption: they stay unsent.
constexpr std::string_view kNoEncryption =
    "The email host offers no encrypted connection (STARTTLS); the user name and password "
    "were not sent.";
// How often the progress window follows the transfer.
constexpr int kProgressMilliseconds = 20;

// The language strings are numbered from 800, so index 5 is fetched as 805.
int LanguageId(int index) {
    return 800 + index;
}

// Clears the sending flag however the command ends.
class SendingGuard {
public:
    explicit SendingGuard(engine::Mail& mail) : mail_(mail) { mail_.setSendingMail(true); }
    ~SendingGuard() { mail_.setSendingMail(false); }
    // No copies: the first one destroyed would clear the flag while the transfer was still
    // running.
    SendingGuard(const SendingGuard&) = delete;
    SendingGuard& operator=(const SendingGuard&) = delete;

private:
    engine::Mail& mail_;
};

// The server to send through: the script's, else the user's default
// account's, and on first use (or when there is none) the user's answer.
std::string ChooseServer(engine::CommandContext& c) {
    engine::Host& host = c.host();
    engine::Mail& mail = host.mail();
    const platform::CodePage& codePage = platform::CurrentCodePage();
    std::string server = mail.mailServer();
    if (server.empty() || codePage.equalsNoCase(server, "DETECT")) {
        server = mail.detectMailServer();
        // The chosen mark is passed back as it was, so a server that was only detected still leads
        // to the question below.
        mail.setMailServer(server, mail.mailServerChosen());
    }
    if (!mail.mailServerChosen() || server.empty()) {
        engine::Publication& publication = host.publication();
        // An answer without a value becomes an empty name, stored as not chosen, so the next call
        // asks again.
        server = host.dialogs()
                     .inputBox(publication.languageString(LanguageId(pubdef::L_SENDEMAIL)),
                               publication.languageString(LanguageId(pubdef::L_MAILSERVER)), server)
                     .value_or(std::string());
        mail.setMailServer(server, !server.empty());
    }
    return server;
}

// Runs the transfer while the user interface and the timers go on; the
// progress window's Cancel and the closing of the main window stop it.
mail::SmtpResult Transfer(engine::CommandContext& c, mail::SmtpSettings settings,
                          mail::MailMessage message) {
    engine::Host& host = c.host();
    engine::Mail& service = host.mail();
    engine::Publication& publication = host.publication();
    service.showMailProgress(publication.languageString(LanguageId(pubdef::L_SENDEMAIL)),
                             publication.languageString(LanguageId(pubdef::L_CANCEL)));
    mail::SmtpTransfer transfer(std::move(settings), std::move(message));
    transfer.start();
    bool cancelled = false;
    while (!transfer.finished()) {
        host.eventLoop().delay(kProgressMilliseconds);
        if (transfer.waitFor(1ms)) {
            break;
        }
        // Cancelling is requested once, and the loop then goes on until the transfer has finished,
        // because its result is read afterwards. Once cancelled is set, the progress window is no
        // longer polled here.
        if (!cancelled && (!service.updateMailProgress(transfer.percent()) || c.engine.Closing())) {
            cancelled = true;
            transfer.cancel();
        }
    }
    service.updateMailProgress(transfer.percent());
    service.closeMailProgress();
    return transfer.result();
}

void SendMail(engine::CommandContext& c) {
    engine::Mail& mail = c.host().mail();
    // Tested before the guard is made: a nested call with its own guard would clear the outer
    // call's flag on return. Such a call leaves [LastError] as it is.
    if (mail.sendingMail()) {
        return;
    }
    SendingGuard sending(mail);
    c.SetLastError("");

    const std::string server = ChooseServer(c);
    if (server.empty()) {
        c.SetLastError(kNoServer);
        return;
    }
    // The hourglass while the message is built, until the progress window.
    std::optional<platform::WaitCursor> busy(std::in_place);
    // Empties the stored server but keeps the chosen mark, so the next call detects again and asks
    // only if nothing is found.
    const auto unableToConnect = [&c, &mail, &server] {
        c.SetLastError(std::string(kUnableToConnect) + " " + server);
        mail.setMailServer("", mail.mailServerChosen());
    };
    const std::optional<mail::ServerAddress> address = mail::ParseServerAddress(server);
    if (!address) {
        unableToConnect();
        return;
    }

    engine::VariableStore& variables = c.variables();
    const platform::CodePage& codePage = platform::CurrentCodePage();
    mail::MailRequest request{c.P(1), c.P(2), c.P(3), c.P(4), c.P(5)};
    // Must come before the message is built, since the stamp is made from the sender's address
    // part.
    if (request.sender.empty()) {
        request.sender = variables.GetVariable("UserName");
    }
    auto built = mail::BuildMessage(request, codePage,
                                    mail::CurrentStamp(mail::AddressPart(request.sender)));
    // The variant holds either an error text or the message; returning here is what makes the
    // std::get further down valid.
    if (const std::string* error = std::get_if<std::string>(&built)) {
        c.SetLastError(*error);
        return;
    }

    mail::SmtpSettings settings;
    settings.server = *address;
    // Script variables are in the current code page and the transfer takes UTF-8; a failure text
    // is converted back the other way below.
    settings.user = codePage.toUtf8(variables.GetVariable("MailUserID"));
    settings.password = codePage.toUtf8(variables.GetVariable("MailUserPassword"));
    const engine::MailTransportOptions options = mail.mailTransportOptions();
    settings.caFile = options.caFile;
    settings.timeout = options.timeout;

    // Ends the hourglass before the progress window opens; the early returns above end it through
    // the destructor.
    busy.reset();
    const mail::SmtpResult result =
        Transfer(c, std::move(settings), std::move(std::get<mail::MailMessage>(built)));
    switch (result.outcome) {
    // Nothing to report: [LastError] was emptied at the start and stays empty.
    case mail::SmtpOutcome::Sent:
        break;
    case mail::SmtpOutcome::ConnectFailed:
        unableToConnect();
        break;
    case mail::SmtpOutcome::AccessDenied:
        c.SetLastError(kAccessDenied);
        break;
    case mail::SmtpOutcome::Cancelled:
        c.SetLastError(kCancelled);
        break;
    case mail::SmtpOutcome::EncryptionMissing:
        c.SetLastError(kNoEncryption);
        break;
    case mail::SmtpOutcome::Failed:
        c.SetLastError(codePage.fromUtf8(result.text));
        break;
    }
}

} // namespace

void RegisterMailCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::SendMail, &SendMail);
}

} // namespace quarvel::commands
