#pragma once
// SendMail: one message over SMTP to the recipients the script names,
// through the server the script, the user's mail settings or the user
// gives, with a progress window whose Cancel stops the transfer. Every
// failure ends in [LastError]; scripts never stop because of it.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterMailCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
