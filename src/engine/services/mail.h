#pragma once
// Sending mail: the server the mail goes through.

#include <string>
#include <string_view>

namespace quarvel::engine {

class Mail {
public:
    virtual std::string mailServer() = 0;
    // `setByScript` marks the server as chosen by the publication, so that
    // sending mail does not ask the user for one.
    virtual void setMailServer(std::string_view server, bool setByScript) = 0;

protected:
    ~Mail() = default;
};

} // namespace quarvel::engine
