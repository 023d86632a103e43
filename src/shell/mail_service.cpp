/*
 * Holds the mail server name with its script flag, looks up the user's own SMTP server in the
 * registry, reads the transfer options from the environment anew at each request, and owns the
 * progress window. The progress window lives from showMailProgress to closeMailProgress. An update
 * outside that span answers true, so a transfer can also run without a window.
 */
#include "shell/mail_service.h"

#include "dialogs/mail_progress_form.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "shell/work_form.h"

#include <QCoreApplication>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace quarvel::shell {
namespace {

constexpr std::string_view kAccountManager = "Software\\Microsoft\\Internet Account Manager";
constexpr int kLongestTimeoutSeconds = 3600;

QString ToUnicode(std::string_view text) {
    return platform::CurrentCodePage().toUnicode(text);
}

// A missing value and one that is not a string both come back empty, so the callers need just one
// test.
std::string StringValue(std::string_view key, std::string_view name) {
    const platform::Registry::ReadResult read =
        platform::DefaultRegistry().read(platform::RootKey::CurrentUser, key, name);
    if (!read.value || !read.value->isString()) {
        return {};
    }
    return read.value->data;
}

} // namespace

MailService::MailService(TWorkForm& form) : form_(form) {}

MailService::~MailService() = default;

void MailService::setMailServer(std::string_view server, bool setByScript) {
    server_ = std::string(server);
    chosen_ = setByScript;
}

std::string MailService::detectMailServer() {
    const std::string account = StringValue(kAccountManager, "Default Mail Account");
    // Without an account name the path below would end at "\\Accounts\\" and name no account's
    // key.
    if (account.empty()) {
        return {};
    }
    return StringValue(std::string(kAccountManager) + "\\Accounts\\" + account, "SMTP Server");
}

engine::MailTransportOptions MailService::mailTransportOptions() {
    engine::MailTransportOptions options;
    if (const char* ca = std::getenv("QUARVEL_MAIL_CA_FILE")) {
        options.caFile = ca;
    }
    if (const char* timeout = std::getenv("QUARVEL_MAIL_TIMEOUT")) {
        const std::string_view text(timeout);
        int seconds = 0;
        // The whole text must be a number in range: "30" is taken, while "30s", "0" and "3601"
        // leave the default timeout in place.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error == std::errc() && end == text.data() + text.size() && seconds >= 1 &&
            seconds <= kLongestTimeoutSeconds) {
            options.timeout = std::chrono::seconds(seconds);
        }
    }
    return options;
}

void MailService::showMailProgress(std::string_view prompt, std::string_view cancel) {
    progress_ = std::make_unique<dialogs::TMailProgressForm>(
        ToUnicode(form_.applicationTitle()), ToUnicode(prompt), ToUnicode(cancel), 100);
    progress_->show();
    // repaint() draws at once; a paint left to the event loop would wait until control returns
    // there.
    progress_->repaint();
}

bool MailService::updateMailProgress(int percent) {
    return progress_ == nullptr || progress_->update(percent);
}

void MailService::closeMailProgress() {
    progress_.reset();
}

} // namespace quarvel::shell
