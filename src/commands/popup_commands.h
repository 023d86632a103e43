#pragma once
// The popup and window commands: Balloon, StickyNote, PopUpImage, Menu,
// MenuEx, ImageWindow, TextWindow, CloseWindow, CustomWindow and
// CloseCustomWindow. They reach the popups through the host's popups().

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterPopupCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
