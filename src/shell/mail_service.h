#pragma once
// The host's mail service on the main window: the server name with its
// server-set flag ([MailServer]), the sending flag the close query asks
// about, the default mail account of the user's mail settings (the
// registry's "Internet Account Manager" values), the transfer's options and
// the progress window.
//
// The transfer's options come from the environment:
//   QUARVEL_MAIL_CA_FILE   a PEM file of further trusted certificates (for a
//                          server with a certificate of its own making)
//   QUARVEL_MAIL_TIMEOUT   seconds any wait of the transfer may last
//                          (1 to 3600, default 60)

#include "engine/services/mail.h"

#include <memory>
#include <string>

namespace quarvel::dialogs {
class TMailProgressForm;
}

namespace quarvel::shell {

class TWorkForm;

class MailService final : public engine::Mail {
public:
    explicit MailService(TWorkForm& form);
    ~MailService();
    MailService(const MailService&) = delete;
    MailService& operator=(const MailService&) = delete;

    std::string mailServer() override { return server_; }
    void setMailServer(std::string_view server, bool setByScript) override;
    bool mailServerChosen() override { return chosen_; }
    std::string detectMailServer() override;
    engine::MailTransportOptions mailTransportOptions() override;
    bool sendingMail() override { return sending_; }
    void setSendingMail(bool sending) override { sending_ = sending; }
    void showMailProgress(std::string_view prompt, std::string_view cancel) override;
    bool updateMailProgress(int percent) override;
    void closeMailProgress() override;

private:
    TWorkForm& form_;
    std::string server_;
    bool chosen_ = false;
    bool sending_ = false;
    std::unique_ptr<dialogs::TMailProgressForm> progress_;
};

} // namespace quarvel::shell
