// The program-control commands: Exit, Delay, Suspend, Random, Math,
// SystemInfo, SetVar, SetMousePos, GetMousePos, ClickMouse and HelpTopic.
// None reports an error of its own; unreadable integers count as 0.

#include "engine/expression.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarvel::engine {
namespace {

constexpr int kLanguageYes = 802;
constexpr int kLanguageNo = 803;

// The pointer glides 8 pixels per step on its longer axis, 15 ms per step.
constexpr int kGlideStep = 8;
constexpr int kGlideStepMilliseconds = 15;
// A glide never covers more than this on an axis, so a wild target cannot
// hold the program for minutes (2,048 steps at most).
constexpr int kGlideReach = 16384;

// A substring search in the upper-cased text, so "xtruex" matches TRUE as well. upperWord itself
// is not converted and must be given in upper case.
bool ContainsUpper(std::string_view text, std::string_view upperWord) {
    return platform::CurrentCodePage().upper(text).find(upperWord) != std::string::npos;
}

// Asks first only when a title or a text is given; any answer but 1 keeps the program open.
void Exit(CommandContext& c) {
    Host& host = c.host();
    if (!c.P(1).empty() || !c.P(2).empty()) {
        QueryBoxRequest request;
        request.title = c.P(1);
        request.text = c.P(2);
        request.buttons = host.publication().languageString(kLanguageYes) + "|" +
                          host.publication().languageString(kLanguageNo);
        request.picture = host.publication().publicationSetting("EXITBOXIMAGE");
        if (host.dialogs().queryBox(request) != 1) {
            return;
        }
    }
    host.mainWindow().closeMainWindow();
}

// Zero, which unreadable text also reads as, does not wait at all. A positive time picks its kind
// of wait by whether input is suspended; a negative one does not look at the suspension.
void Delay(CommandContext& c) {
    const std::int32_t milliseconds = ReadInteger(c.P(1));
    if (milliseconds < 0) {
        // -500 waits 500 ms. INT32_MIN has no positive counterpart in 32 bits, so INT32_MAX stands
        // in for it instead of an overflowing negation.
        c.host().eventLoop().waitWithoutMessages(milliseconds == INT32_MIN ? INT32_MAX
                                                                           : -milliseconds);
    } else if (milliseconds > 0 && c.engine.SuspendCount() == 0) {
        c.host().eventLoop().delay(milliseconds);
    } else if (milliseconds > 0) {
        c.host().eventLoop().delaySuspended(milliseconds);
    }
}

void Suspend(CommandContext& c) {
    if (ContainsUpper(c.P(1), "TRUE")) {
        c.engine.SuspendInput(c.run);
        return;
    }
    // Any text without TRUE resumes. ResumeInput returns true once no suspension is left in the
    // engine, so with nested suspensions the input is discarded at the last resume, unless
    // NOBUFFER is given.
    if (c.engine.ResumeInput(c.run) && !ContainsUpper(c.P(1), "NOBUFFER")) {
        c.host().eventLoop().discardInput();
    }
}

void Random(CommandContext& c) {
    const std::int32_t maximum = ReadInteger(c.P(1));
    // A negative maximum draws from maximum to 0.
    std::uniform_int_distribution<std::int64_t> draw(std::min<std::int64_t>(0, maximum),
                                                     std::max<std::int64_t>(0, maximum));
    // Both bounds are included: 5 draws from 0 to 5, -3 draws from -3 to 0, and 0 gives 0.
    c.SetResult(2, std::to_string(draw(c.engine.RandomGenerator())));
}

// Tries the cheap ways first: a whole value that is already printed needs no second parse when no
// decimals are asked for. The last way parses the text and stores "Error" if that fails, without
// stopping the script.
void Math(CommandContext& c) {
    const int decimals = c.integer(2);
    if (decimals <= 0 && c.args.IsPrintedWhole(1)) {
        c.SetResult(3, c.P(1)); // the argument's whole value, as it prints
        return;
    }
    if (EvaluatesToItself(c.P(1), decimals)) {
        c.SetResult(3, c.P(1)); // already evaluated while the argument was prepared
        return;
    }
    c.SetResult(3, Evaluate(c.P(1), decimals, c.host().clock().decimalSeparator()));
}

void SystemInfo(CommandContext& c) {
    c.SetResult(2, c.variables().GetVariable(c.P(1)));
}

void SetVar(CommandContext& c) {
    // The value was prepared together with the line's other arguments, so storing it is all that
    // is left; an empty variable name makes SetResult drop it.
    c.SetResult(1, c.P(2));
}

// Moves the pointer in small timed steps from where it is now. Without a known position there is
// no start for a glide, so it jumps straight to the target.
void SetMousePos(CommandContext& c) {
    Host& host = c.host();
    const std::int64_t wantedX = ReadInteger(c.P(1));
    const std::int64_t wantedY = ReadInteger(c.P(2));
    const std::optional<std::pair<int, int>> start = host.mainWindow().pointerPosition();
    if (!start) {
        host.mainWindow().setPointerPosition(static_cast<int>(wantedX), static_cast<int>(wantedY));
        return;
    }
    const auto [startX, startY] = *start;
    // The clamped point replaces the wanted one for good: from x 0, a target of 100000 ends at
    // 16384.
    const int targetX = static_cast<int>(
        std::clamp<std::int64_t>(wantedX, startX - kGlideReach, startX + kGlideReach));
    const int targetY = static_cast<int>(
        std::clamp<std::int64_t>(wantedY, startY - kGlideReach, startY + kGlideReach));
    // This return also keeps steps above zero for the divisions below.
    if (targetX == startX && targetY == startY) {
        return;
    }

    const double dx = std::abs(targetX - startX);
    const double dy = std::abs(targetY - startY);
    // The count may be fractional: 100 right and 50 down gives 12.5 steps of 8 and 4 pixels, and
    // approach cuts the 13th short.
    const double steps = std::max(dx, dy) / kGlideStep;
    const double stepX = (targetX > startX ? 1 : -1) * dx / steps;
    const double stepY = (targetY > startY ? 1 : -1) * dy / steps;
    // Stops at the target instead of passing it, so the loop's exact comparison is sure to be met.
    // An axis that need not move has a step of zero and stays put.
    auto approach = [](double position, double step, int target) {
        const double next = position + step;
        return step >= 0 ? std::min<double>(next, target) : std::max<double>(next, target);
    };
    // Positions are kept as fractions and rounded only for showing, so an axis that moves less
    // than half a pixel per step still advances.
    double x = startX;
    double y = startY;
    int shownX = startX;
    int shownY = startY;
    while (shownX != targetX || shownY != targetY) {
        x = approach(x, stepX, targetX);
        y = approach(y, stepY, targetY);
        shownX = static_cast<int>(std::lround(x));
        shownY = static_cast<int>(std::lround(y));
        host.mainWindow().setPointerPosition(shownX, shownY);
        // Over the longest glide of 2048 steps these waits add up to about 31 seconds.
        host.eventLoop().waitWithoutMessages(kGlideStepMilliseconds);
    }
}

void GetMousePos(CommandContext& c) {
    // An unknown pointer position is reported as 0 and 0.
    const auto position =
        c.host().mainWindow().pointerPosition().value_or(std::pair<int, int>{0, 0});
    c.SetResult(1, std::to_string(position.first));
    c.SetResult(2, std::to_string(position.second));
}

void ClickMouse(CommandContext& c) {
    c.host().mainWindow().clickAtPointer();
}

void HelpTopic(CommandContext& c) {
    OpenHelpFile(c.host(), c.variables(), c.P(1));
}

} // namespace

// Opens the publication's help at a topic. A missing setting, or an embedded file that cannot be
// extracted, ends quietly; a failed openHelp sets the last error but does not abort the script.
void OpenHelpFile(Host& host, VariableStore& variables, std::string_view topic) {
    const std::string setting = host.publication().publicationSetting("HELPFILE");
    if (setting.empty()) {
        return;
    }
    std::string helpFile;
    // A "[" marks a path built from variables, which is used as it comes out. A plain setting is
    // taken as the name of an embedded file and has to be extracted first.
    if (setting.find('[') != std::string::npos) {
        helpFile = variables.Substitute(setting);
    } else if (auto extracted = host.publication().extractEmbeddedFile(setting)) {
        helpFile = std::move(*extracted);
    } else {
        return;
    }
    if (!host.dialogs().openHelp(helpFile, topic)) {
        variables.SetLastError(platform::Message(platform::msg::NoAssociatedApplication));
    }
}

// Set overwrites, so if a code is registered again later, the later handler counts.
void RegisterProgramCommands(CommandHandlers& handlers) {
    handlers.Set(code::Exit, &Exit);
    handlers.Set(code::Delay, &Delay);
    handlers.Set(code::Suspend, &Suspend);
    handlers.Set(code::Random, &Random);
    handlers.Set(code::Math, &Math);
    handlers.Set(code::SystemInfo, &SystemInfo);
    handlers.Set(code::SetVar, &SetVar);
    handlers.Set(code::SetMousePos, &SetMousePos);
    handlers.Set(code::GetMousePos, &GetMousePos);
    handlers.Set(code::ClickMouse, &ClickMouse);
    handlers.Set(code::HelpTopic, &HelpTopic);
}

} // namespace quarvel::engine
