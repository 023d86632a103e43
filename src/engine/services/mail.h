#pragma once
// Sending mail: the server the mail goes through, the sending state the
// close query asks about, the user's mail settings and the progress window.

#include <chrono>
#include <string>
#include <string_view>

namespace quarvel::engine {

// How the transfer reaches the server beyond its address.
struct MailTransportOptions {
    std::string caFile; // more trusted certificates (PEM); empty: the system's
    std::chrono::milliseconds timeout{60000};
};

class Mail {
public:
    virtual std::string mailServer() = 0;
    // `setByScript` marks the server as chosen by the publication (or the
    // user), so that sending mail does not ask the user for one.
    virtual void setMailServer(std::string_view server, bool setByScript) = 0;
    // Whether the server was chosen so (the server-set flag).
    virtual bool mailServerChosen() = 0;
    // The server of the user's default mail account; empty when none.
    virtual std::string detectMailServer() = 0;
    virtual MailTransportOptions mailTransportOptions() = 0;

    // A SendMail is in progress: closing the main window asks first.
    virtual bool sendingMail() = 0;
    virtual void setSendingMail(bool sending) = 0;

    // The progress window (caption: the publication's title), shown without
    // waiting; update gives false once the user pressed Cancel.
    virtual void showMailProgress(std::string_view prompt, std::string_view cancel) = 0;
    virtual bool updateMailProgress(int percent) = 0;
    virtual void closeMailProgress() = 0;

protected:
    ~Mail() = default;
};

} // namespace quarvel::engine
