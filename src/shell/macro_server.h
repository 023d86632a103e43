#pragma once
// The macro server: other programs of the same user run script lines in the
// running publication and read its variables over the session bus. The
// publication answers under org.quarvel.Macro.<service> at the object
// /QUARVELDDESERVER, interface org.quarvel.Macro:
//   Execute(as lines)        the lines, by the macro rules (macro_lines.h)
//   Request(s item) -> s     "QUARVELDDEITEM": the last variable value asked for
// A request that arrives while a modal dialog is up, a publication is being
// switched or the start page is not shown yet waits until the window is
// ready again; one that arrives once the window is closing is refused.

#include "shell/macro_lines.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

namespace quarvel::shell {

struct MacroHost {
    enum class State { Ready, Busy, Closed };
    std::function<State()> state;
    MacroSteps steps;
    // Bytes in the publication's code page from and to what the bus carries.
    std::function<std::string(const QString&)> toBytes;
    std::function<QString(std::string_view)> toText;
};

class MacroServer final : public QDBusVirtualObject {
public:
    explicit MacroServer(MacroHost host);
    ~MacroServer() override;

    // Takes the bus name of `serviceName` on the session bus. False (with a
    // note on standard error when another program holds the name) when the
    // publication cannot answer macros.
    bool start(const std::string& serviceName);
    // Stops answering; waiting requests are refused.
    void stop();

    const std::string& item() const { return item_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void execute(const QDBusMessage& message, const QDBusConnection& connection);
    void runWaiting();

    MacroHost host_;
    std::string item_;
    QString busName_;
    bool registered_ = false;
    std::deque<QDBusMessage> waiting_;
    QTimer retry_;
};

} // namespace quarvel::shell
