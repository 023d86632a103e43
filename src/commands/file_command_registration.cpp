/*
 * Binds the file, folder and registry commands to the script engine. Registration completes one
 * base environment and shares it read-only among the handlers; each call then works on its own
 * copy, with details taken from the running context. A command only returns a CommandOutcome, and
 * the code here carries that into the result variable and [LastError], so the commands themselves
 * need not know which argument names the variable.
 */
#include "commands/file_command_registration.h"

#include "commands/file_commands.h"
#include "commands/registry_commands.h"
#include "container/archive.h"
#include "engine/host.h"

#include <cstdlib>
#include <memory>

namespace quarvel::commands {
namespace {

using engine::CommandContext;

// The result goes into the variable named by argument `resultArgument`
// (0: the command has none), then [LastError] is set or cleared.
void Apply(const CommandContext& context, const CommandOutcome& outcome, int resultArgument) {
    // Unset fields are skipped: CommandOutcome::unchanged() touches neither the variable nor
    // [LastError], while cleared() has a text, an empty one, and so does write [LastError].
    if (outcome.result && resultArgument > 0) {
        context.SetResult(resultArgument, *outcome.result);
    }
    if (outcome.lastError) {
        context.SetLastError(*outcome.lastError);
    }
}

using Command = CommandOutcome (*)(FileCommandEnvironment&, const CommandContext&);

} // namespace

void RegisterFileCommands(engine::CommandHandlers& handlers, FileCommandEnvironment base) {
    if (base.archive == nullptr) {
        base.archive = &container::PublicationArchive();
    }
    // QUARVEL_DEVICES is read only when the caller gave no ports, and only now, so a later change
    // of the variable has no effect on registered handlers.
    if (base.devices.empty()) {
        if (const char* devices = std::getenv("QUARVEL_DEVICES")) {
            base.devices = ParseDeviceMap(devices);
        }
    }
    auto shared = std::make_shared<const FileCommandEnvironment>(std::move(base));
    // The stored handler must not capture `handlers` or `add`, which it may outlive; it holds the
    // command pointer, the argument number and a share of the environment by value.
    auto add = [&handlers, shared](std::int32_t code, int resultArgument, Command command) {
        handlers.Set(code, [shared, resultArgument, command](CommandContext& context) {
            // The copy is needed because commands take a mutable environment and the shared one is
            // const. It also confines the showError callback below, which refers to this call's
            // context, to this call.
            FileCommandEnvironment env = *shared;
            env.publicationFolder = context.host().publication().publicationFolder();
            if (!env.showError) {
                env.showError = [&context](std::string_view text) {
                    context.host().dialogs().showAlert(text);
                };
            }
            Apply(context, command(env, context), resultArgument);
        });
    };
    namespace code = engine::code;
    // The lambdas capture nothing, so they convert to the plain Command pointer. The number is the
    // argument naming the result variable: FileRead has 3, because arguments 1 and 2 are its
    // inputs.
    add(code::FileCopy, 0, [](auto& env, const auto& c) { return FileCopy(env, c.P(1), c.P(2)); });
    add(code::FileErase, 0, [](auto& env, const auto& c) { return FileErase(env, c.P(1)); });
    add(code::FileExists, 2, [](auto& env, const auto& c) { return FileExists(env, c.P(1)); });
    add(code::CreateFolder, 0, [](auto& env, const auto& c) { return CreateFolder(env, c.P(1)); });
    add(code::RemoveFolder, 0, [](auto& env, const auto& c) { return RemoveFolder(env, c.P(1)); });
    add(code::ExtractFile, 0,
        [](auto& env, const auto& c) { return ExtractFile(env, c.P(1), c.P(2)); });
    add(code::FileRead, 3, [](auto& env, const auto& c) { return FileRead(env, c.P(1), c.P(2)); });
    add(code::FileWrite, 0,
        [](auto& env, const auto& c) { return FileWrite(env, c.P(1), c.P(2), c.P(3)); });
    add(code::FileInsLine, 0,
        [](auto& env, const auto& c) { return FileInsLine(env, c.P(1), c.P(2)); });
    add(code::FileDelLine, 0,
        [](auto& env, const auto& c) { return FileDelLine(env, c.P(1), c.P(2)); });
    add(code::FileLen, 2, [](auto& env, const auto& c) { return FileLen(env, c.P(1)); });
    // The name-splitting commands work on the argument text alone and leave the environment
    // unused.
    add(code::ExtractFilePath, 2, [](auto&, const auto& c) { return ExtractFilePath(c.P(1)); });
    add(code::ExtractFileName, 2, [](auto&, const auto& c) { return ExtractFileName(c.P(1)); });
    add(code::ExtractFileExt, 2, [](auto&, const auto& c) { return ExtractFileExt(c.P(1)); });
    add(code::ExtractFileDrive, 2, [](auto&, const auto& c) { return ExtractFileDrive(c.P(1)); });
    // RegistryRead clears [LastError] before it reads: the result comes after.
    handlers.Set(code::RegistryRead, [shared](CommandContext& context) {
        FileCommandEnvironment env = *shared;
        env.showError = env.showError ? env.showError : [&context](std::string_view text) {
            context.host().dialogs().showAlert(text);
        };
        // This handler bypasses `add` because Apply stores the result before [LastError], the
        // reverse of the order needed here.
        const CommandOutcome outcome = RegistryRead(env, context.P(1), context.P(2), context.P(3));
        if (outcome.lastError) {
            context.SetLastError(*outcome.lastError);
        }
        if (outcome.result) {
            context.SetResult(3, *outcome.result);
        }
    });
    add(code::RegistryWrite, 0,
        [](auto& env, const auto& c) { return RegistryWrite(env, c.P(1), c.P(2), c.P(3)); });
}

} // namespace quarvel::commands
