/*
 * Connects the script dialog commands to the host's dialog service. Each handler builds its
 * request from the command's arguments, waits for the host's answer and, except for AlertBox,
 * stores that answer in the variable named by one argument. The handlers keep no state of their
 * own; they become reachable once RegisterDialogCommands has put them in the handler table.
 */
#include "commands/dialog_commands.h"

#include "engine/host.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "platform/codepage.h"

#include <string>

namespace quarvel::commands {
namespace {

constexpr int kLanguageOk = 800; // L_OK

void AlertBox(engine::CommandContext& c) {
    engine::Host& host = c.host();
    host.dialogs().queryBox({c.P(1), c.P(2), host.publication().languageString(kLanguageOk),
                             host.publication().publicationSetting("ALERTBOXIMAGE")});
}

void MessageBox(engine::CommandContext& c) {
    engine::Host& host = c.host();
    const int pressed = host.dialogs().queryBox(
        {c.P(1), c.P(2), c.P(3), host.publication().publicationSetting("MSGBOXIMAGE")});
    // The variable named by argument 4 receives the button number as decimal text.
    c.SetResult(4, std::to_string(pressed));
}

void InputBox(engine::CommandContext& c) {
    const std::string& name = c.P(3);
    // One variable supplies the starting text and receives the answer; without a name nothing is
    // looked up and the box starts empty.
    const std::string initial = name.empty() ? std::string() : c.variables().GetVariable(name);
    const std::optional<std::string> entered = c.host().dialogs().inputBox(c.P(1), c.P(2), initial);
    // No answer from the box stores an empty text, so the variable's earlier value is lost.
    c.SetResult(3, entered.value_or(std::string()));
}

void FolderBox(engine::CommandContext& c) {
    const std::string& name = c.P(2);
    const std::string initial = name.empty() ? std::string() : c.variables().GetVariable(name);
    const std::optional<std::string> chosen = c.host().dialogs().folderBox(c.P(1), initial);
    c.SetResult(2, chosen.value_or(std::string()));
}

// FileOpenBox title filter folder variable options: the options are
// searched for MULTIPLE and OLDSTYLE in any case.
void FileOpenBox(engine::CommandContext& c) {
    // Only the upper-cased copy is searched, by substring, so "oldstyle,multiple" sets both flags
    // whatever the order or separator.
    const std::string options = platform::CurrentCodePage().upper(c.P(5));
    engine::FileBoxRequest request{.title = c.P(1), .filter = c.P(2), .folder = c.P(3)};
    request.multiple = options.find("MULTIPLE") != std::string::npos;
    request.oldStyle = options.find("OLDSTYLE") != std::string::npos;
    c.SetResult(4, c.host().dialogs().fileOpenBox(request).value_or(std::string()));
}

// FileSaveBox title filter default variable
void FileSaveBox(engine::CommandContext& c) {
    // Argument 3 is the proposed file name here, while FileOpenBox takes its third argument as the
    // folder.
    const engine::FileBoxRequest request{.title = c.P(1), .filter = c.P(2), .fileName = c.P(3)};
    c.SetResult(4, c.host().dialogs().fileSaveBox(request).value_or(std::string()));
}

} // namespace

void RegisterDialogCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::AlertBox, &AlertBox);
    handlers.Set(engine::code::MessageBox, &MessageBox);
    handlers.Set(engine::code::InputBox, &InputBox);
    handlers.Set(engine::code::FolderBox, &FolderBox);
    handlers.Set(engine::code::FileOpenBox, &FileOpenBox);
    handlers.Set(engine::code::FileSaveBox, &FileSaveBox);
}

} // namespace quarvel::commands
