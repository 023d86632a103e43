#pragma once
// Run, DOSCommand, ExecuteAddOn, SendKeys, InternetLink and RunQuarvel: the
// commands that reach outside the publication. The shared start of a
// program turns the script's quoting and option words into one request for
// the host's programs service; every failure ends in [LastError] and none
// stops the script.

#include <string>
#include <string_view>

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterRunCommands(engine::CommandHandlers& handlers);

// The [LastError] text for a failed start's code (32 or below); every
// other code is "Unable to load this application.".
std::string StartFailureText(int code);

// Whether `upperOptions` holds `word` anywhere.
bool HasOption(std::string_view options, std::string_view word);

} // namespace quarvel::commands
