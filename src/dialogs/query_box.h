#pragma once
// `QueryBox`: the player's message box, behind AlertBox, MessageBox, the Exit
// confirmation and every error message.

#include <cstdint>
#include <string_view>

namespace quarvel::dialogs {

// Upper bound on buttons; later fields of the list are dropped.
inline constexpr int kMaxQueryButtons = 50;

// Shows a modal message box and returns the 1-based number of the pressed
// button, or 0 when it was closed with Escape or the close box.
//
// Texts are publication bytes in the current code page. In `message` "|"
// starts a new line; `buttons` is a "|"-separated caption list (empty means
// no button at all). `picture` names the publication's picture for the box;
// empty gives the built-in alert or question sign.
//
// Under --headless the box prints its line and returns the next --answer
// (a button number; anything else, or no answer left, gives 0).
std::uint16_t QueryBox(std::string_view title, std::string_view message, std::string_view buttons,
                       std::string_view picture = {});

} // namespace quarvel::dialogs
