#include "commands/popup_commands.h"

#include "commands/object_lookup.h"
#include "engine/host.h"
#include "engine/script_runner.h"
#include "platform/codepage.h"

#include <string>

namespace quarvel::commands {
namespace {

// The whole option text of a text window, in any case, switches word wrap on.
constexpr std::string_view kWordWrap = "WORDWRAP";

void Balloon(engine::CommandContext& c) {
    c.host().popups().balloon(c.P(1));
}

// StickyNote x y text time
void StickyNote(engine::CommandContext& c) {
    c.host().popups().stickyNote(c.integer(1), c.integer(2), c.P(3), c.integer(4));
}

// PopUpImage x y file time effect speed: a picture that cannot be measured
// stops the scripts.
void PopUpImage(engine::CommandContext& c) {
    const engine::PopupImageResult result = c.host().popups().popUpImage(
        c.integer(1), c.integer(2), c.P(3), c.integer(4), c.P(5), c.integer(6));
    if (result == engine::PopupImageResult::NotMeasured) {
        c.ScriptError("\"" + c.P(3) + "\"\r\rUnable to load image.");
    }
}

// Menu x y items: the lines after it are its branches, one per item. The
// chosen item's line runs, the others are passed over; a dismissed menu
// passes over them all. A menu of no items passes over nothing.
void Menu(engine::CommandContext& c) {
    const engine::MenuChoice choice =
        c.host().popups().popUpMenu(c.integer(1), c.integer(2), c.P(3));
    if (choice.itemCount <= 0) {
        return;
    }
    if (choice.item >= 1 && choice.item <= choice.itemCount) {
        c.run.skipLinesNow(choice.item - 1);
        c.run.skipLinesAfterNext(choice.itemCount - choice.item);
    } else {
        c.run.skipLinesNow(choice.itemCount);
    }
}

// MenuEx x y items variable
void MenuEx(engine::CommandContext& c) {
    const engine::MenuChoice choice =
        c.host().popups().popUpMenu(c.integer(1), c.integer(2), c.P(3));
    const bool chosen = choice.item >= 1 && choice.item <= choice.itemCount;
    c.SetResult(4, std::to_string(chosen ? choice.item : 0));
}

// ImageWindow title x y file
void ImageWindow(engine::CommandContext& c) {
    c.host().popups().imageWindow(c.P(1), c.integer(2), c.integer(3), c.P(4));
}

// TextWindow title x y width height file options
void TextWindow(engine::CommandContext& c) {
    const bool wrap = platform::CurrentCodePage().equalsNoCase(c.P(7), kWordWrap);
    c.host().popups().textWindow(c.P(1), c.integer(2), c.integer(3), c.integer(4), c.integer(5),
                                 c.P(6), wrap);
}

// CustomWindow title x y object options
void CustomWindow(engine::CommandContext& c) {
    const std::string options = platform::CurrentCodePage().upper(c.P(5));
    if (c.host().popups().customWindow(c.P(1), c.integer(2), c.integer(3), c.P(4), options) ==
        engine::CustomWindowResult::NoSuchObject) {
        ReportMissingObject(c, c.P(4));
    }
}

void CloseWindow(engine::CommandContext& c) {
    c.host().popups().closeWindow(c.P(1));
}

void CloseCustomWindow(engine::CommandContext& c) {
    c.host().popups().closeCustomWindow(c.P(1));
}

} // namespace

void RegisterPopupCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::Balloon, &Balloon);
    handlers.Set(engine::code::StickyNote, &StickyNote);
    handlers.Set(engine::code::PopUpImage, &PopUpImage);
    handlers.Set(engine::code::Menu, &Menu);
    handlers.Set(engine::code::MenuEx, &MenuEx);
    handlers.Set(engine::code::ImageWindow, &ImageWindow);
    handlers.Set(engine::code::TextWindow, &TextWindow);
    handlers.Set(engine::code::CloseWindow, &CloseWindow);
    handlers.Set(engine::code::CustomWindow, &CustomWindow);
    handlers.Set(engine::code::CloseCustomWindow, &CloseCustomWindow);
}

} // namespace quarvel::commands
