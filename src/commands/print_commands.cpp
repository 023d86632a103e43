/*
 * Reads the arguments of the print commands and passes them to the host's printing service. Images
 * go through one service call that takes either a scale or a width and height, with zeros for the
 * part not given.
 */
#include "commands/print_commands.h"

#include "engine/expression.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "platform/messages.h"

#include <string>

namespace quarvel::commands {
namespace {

void PrintPage(engine::CommandContext& c) {
    // A refused page raises a script error, with the current script line joined to the message,
    // instead of only setting [LastError].
    if (!c.host().printing().printPage(c.P(1))) {
        c.ScriptError(platform::BlankLineJoin(c.run.CurLine(),
                                              platform::Message(platform::msg::PageDoesNotExist)));
    }
}

// The scale's digits and minus signs read as a whole number, so "50%"
// reads as 50.
void PrintImageFile(engine::CommandContext& c) {
    std::string digits;
    for (const char ch : c.P(2)) {
        if ((ch >= '0' && ch <= '9') || ch == '-') {
            digits += ch;
        }
    }
    c.host().printing().printImageFile(c.P(1), engine::ReadInteger(digits), 0, 0);
}

void PrintImageFileWH(engine::CommandContext& c) {
    const char separator = c.host().clock().decimalSeparator();
    // Sizes may be expressions, evaluated with the host's decimal separator; one that gives no
    // number counts as 0.
    const double width = engine::EvaluateNumber(c.P(2), separator).value_or(0);
    const double height = engine::EvaluateNumber(c.P(3), separator).value_or(0);
    c.host().printing().printImageFile(c.P(1), 0, width, height);
}

// PrintTextFile and PrintDataFile print alike.
void PrintText(engine::CommandContext& c) {
    // Emptied first, so an error left by an earlier command is not taken for one from this print.
    c.SetLastError("");
    c.host().printing().printTextFile(c.P(1), c.P(2), c.P(3));
}

void PrintSetup(engine::CommandContext& c) {
    // The answer goes to the variable named by argument 1, as the text True or False.
    c.SetResult(1, c.host().printing().printSetup() ? "True" : "False");
}

} // namespace

void RegisterPrintCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::PrintPage, &PrintPage);
    handlers.Set(engine::code::PrintImageFile, &PrintImageFile);
    handlers.Set(engine::code::PrintImageFileWH, &PrintImageFileWH);
    handlers.Set(engine::code::PrintTextFile, &PrintText);
    handlers.Set(engine::code::PrintDataFile, &PrintText);
    handlers.Set(engine::code::PrintSetup, &PrintSetup);
}

} // namespace quarvel::commands
