/*
 * Receives macro calls from the session bus and runs them against the publication through the
 * MacroHost callbacks. handleMessage filters the calls and answers Request itself, while Execute
 * goes on to execute(), which runs the lines, refuses them or queues the message. A timer drives
 * runWaiting(), which feeds queued messages back into execute() once the host is no longer busy.
 * The two calls share item_: RunMacro writes it and Request reads it. start() must succeed before
 * calls arrive, and stop() answers whatever is still queued.
 */
#include "shell/macro_server.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

namespace quarvel::shell {
namespace {

// Requests kept while the window is busy; more are refused.
constexpr std::size_t kMaxWaiting = 64;
constexpr int kRetryMs = 50;

const QString kErrorTooLarge = QStringLiteral("org.quarvel.Macro.Error.TooLarge");
const QString kErrorClosing = QStringLiteral("org.quarvel.Macro.Error.Closing");
const QString kErrorBusy = QStringLiteral("org.quarvel.Macro.Error.Busy");
const QString kErrorNoItem = QStringLiteral("org.quarvel.Macro.Error.NoSuchItem");

QString Text(std::string_view ascii) {
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

// The one argument of a call, as a list of strings (an "as").
std::optional<QStringList> StringList(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 1) {
        return std::nullopt;
    }
    const QVariant& value = arguments.front();
    // Qt may hand over a container still in marshalled form. Its signature is compared before
    // extraction, because >> expects the stream to hold exactly that type.
    if (value.canConvert<QDBusArgument>() && value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("as")) {
            return std::nullopt;
        }
        QStringList list;
        argument >> list;
        return list;
    }
    // The list may also arrive already converted.
    if (value.userType() == QMetaType::QStringList) {
        return value.toStringList();
    }
    return std::nullopt;
}

// Only programs of the user who runs the publication may drive it: a
// macro line can run programs and write files.
bool SameUser(const QDBusMessage& message, const QDBusConnection& connection) {
    QDBusConnectionInterface* bus = connection.interface();
    if (bus == nullptr) {
        return false;
    }
    // The bus daemon is asked which user owns the sender's connection, so the answer does not
    // depend on anything in the message body. A failed lookup counts as another user.
    const QDBusReply<uint> uid = bus->serviceUid(message.service());
    return uid.isValid() && uid.value() == static_cast<uint>(getuid());
}

} // namespace

// The timer only gets its interval here; execute() starts it when a message is queued, so an idle
// server does not poll.
MacroServer::MacroServer(MacroHost host) : host_(std::move(host)) {
    retry_.setInterval(kRetryMs);
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { runWaiting(); });
}

MacroServer::~MacroServer() {
    stop();
}

bool MacroServer::start(const std::string& serviceName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    busName_ = QString::fromStdString(MacroBusName(serviceName));
    // The object is registered before the name is taken: a client that waits for the name, as
    // SendMacro does, then finds the object in place as soon as the name appears.
    if (!bus.registerVirtualObject(Text(kMacroObjectPath), this)) {
        return false;
    }
    if (!bus.registerService(busName_)) {
        std::fprintf(stderr,
                     "quarvel: macros: %s is taken by another program; this "
                     "publication answers no macros\n",
                     busName_.toUtf8().constData());
        // Takes back the first registration, since registered_ is still false and stop() would
        // leave the object behind.
        bus.unregisterObject(Text(kMacroObjectPath));
        return false;
    }
    registered_ = true;
    return true;
}

void MacroServer::stop() {
    retry_.stop();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Queued callers are still blocked on a reply. They get an error now instead of running into
    // their own timeout.
    while (!waiting_.empty()) {
        bus.send(waiting_.front().createErrorReply(kErrorClosing, "the publication closed"));
        waiting_.pop_front();
    }
    // Makes a second stop() harmless, such as the one from the destructor after an explicit call,
    // and skips the unregistering when start() failed.
    if (registered_) {
        registered_ = false;
        bus.unregisterService(busName_);
        bus.unregisterObject(Text(kMacroObjectPath));
    }
}

QString MacroServer::introspect(const QString& path) const {
    if (path != Text(kMacroObjectPath)) {
        return {};
    }
    return QStringLiteral("<interface name=\"org.quarvel.Macro\">"
                          "<method name=\"Execute\"><arg name=\"lines\" type=\"as\" "
                          "direction=\"in\"/></method>"
                          "<method name=\"Request\"><arg name=\"item\" type=\"s\" "
                          "direction=\"in\"/><arg name=\"value\" type=\"s\" "
                          "direction=\"out\"/></method>"
                          "</interface>");
}

// The return value tells Qt whether the call was dealt with. False leaves the reply to Qt, which
// reports an unknown call; true means a reply was sent here or will be sent later by execute().
bool MacroServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // D-Bus lets a caller leave the interface out, so an empty one is accepted.
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.path() != Text(kMacroObjectPath) ||
        (!message.interface().isEmpty() && message.interface() != Text(kMacroInterface))) {
        return false;
    }
    const QString member = message.member();
    if (member != QLatin1String("Execute") && member != QLatin1String("Request")) {
        return false;
    }
    // Stands before both methods, so reading the item is restricted as well as running lines.
    // Queued messages have passed this test already and are not tested again.
    if (!SameUser(message, connection)) {
        connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                 "macros are taken from this user's programs"));
        return true;
    }
    if (member == QLatin1String("Request")) {
        const QList<QVariant> arguments = message.arguments();
        // The signature test also guarantees that one argument exists, which the front() in the
        // next branch relies on.
        if (message.signature() != QLatin1String("s")) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, "Request(s item)"));
        } else if (arguments.front().toString().compare(Text(kMacroItem), Qt::CaseInsensitive) !=
                   0) {
            connection.send(message.createErrorReply(kErrorNoItem, "the item is QUARVELDDEITEM"));
        } else {
            // The host state is not consulted, so a Request is answered even while Execute calls
            // wait. Before the first variable is read the text is empty.
            connection.send(message.createReply(host_.toText(item_)));
        }
        return true;
    }
    execute(message, connection);
    return true;
}

// Entered from handleMessage for new calls and from runWaiting for queued ones. Each pass ends in
// one reply or in the message being queued.
void MacroServer::execute(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.signature() != QLatin1String("as")) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, "Execute(as lines)"));
        return;
    }
    switch (host_.state()) {
    case MacroHost::State::Closed:
        connection.send(message.createErrorReply(kErrorClosing, "the publication is closing"));
        return;
    case MacroHost::State::Busy:
        // With 64 messages waiting, the next one is refused at once, which bounds the memory a
        // caller can tie up.
        if (waiting_.size() >= kMaxWaiting) {
            connection.send(message.createErrorReply(kErrorBusy, "too many macros waiting"));
            return;
        }
        // Tells Qt that the reply comes later, so that none is produced when the handler returns.
        // The stored copy keeps what is needed to address that reply.
        message.setDelayedReply(true);
        waiting_.push_back(message);
        retry_.start();
        return;
    case MacroHost::State::Ready:
        break;
    }
    const std::optional<QStringList> list = StringList(message);
    if (!list) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, "Execute(as lines)"));
        return;
    }
    std::vector<std::string> lines;
    // The reservation is capped one above the limit, so a huge list does not get a matching
    // allocation.
    lines.reserve(static_cast<std::size_t>(std::min<qsizetype>(list->size(), kMacroMaxLines + 1)));
    std::size_t bytes = 0;
    // Lines are converted to the publication's code page first, because the byte limit applies to
    // those bytes and not to the text on the bus.
    for (const QString& text : *list) {
        lines.push_back(host_.toBytes(text));
        bytes += lines.back().size();
        // Stops after the first line that breaks a limit but keeps that line: 200,001 lines are
        // enough for MacroWithinBounds to fail below.
        if (lines.size() > kMacroMaxLines || bytes > kMacroMaxBytes) {
            break;
        }
    }
    if (!MacroWithinBounds(lines)) {
        connection.send(message.createErrorReply(
            kErrorTooLarge, QStringLiteral("a macro holds at most %1 lines and %2 bytes")
                                .arg(kMacroMaxLines)
                                .arg(kMacroMaxBytes)));
        return;
    }
    // Answered once the lines ran, so that a Request after it reads the item
    // they left.
    RunMacro(lines, item_, host_.steps);
    connection.send(message.createReply());
}

// Takes messages oldest first. After stop() the queue is empty and the timer is off.
void MacroServer::runWaiting() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    while (!waiting_.empty()) {
        // Read again for every message, because the macro just run may have opened a dialog or
        // begun to close the window. On Busy the timer keeps running and tries again after
        // kRetryMs; on Closed, execute() answers each remaining message with an error, which
        // empties the queue.
        const MacroHost::State state = host_.state();
        if (state == MacroHost::State::Busy) {
            return;
        }
        // Copied and removed before execute(), which may itself append to the queue if the host
        // has turned busy.
        QDBusMessage message = waiting_.front();
        waiting_.pop_front();
        execute(message, bus);
    }
    // Reached only with an empty queue; the next queued message starts the timer again.
    retry_.stop();
}

} // namespace quarvel::shell
