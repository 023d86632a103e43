#pragma once
// What the find dialog asks of the text windows: the rich text a TextWindow
// command shows (its text source), searched whether or not its window is
// open, and the window opened on a match. The floating windows implement
// it; without them the find dialog searches no text-window sources.

#include "objects/text_search.h"

#include <QRect>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::dialogs {

// A TextWindow line's arguments, split without substituting variables.
struct TextWindowOpening {
    std::string title;
    int x = -1, y = -1; // relative to the current page's rectangle; -1 kept
    int width = 0, height = 0;
    std::string source; // the text file, as the line names it
    bool wordWrap = false;
};

class TextWindowSearch {
public:
    // Searches `source` for `upperText` after `after` (-1: from the start):
    // the open text window whose key is `source` when there is one,
    // otherwise the source loaded unseen and released again. nullopt when it
    // does not occur or cannot be loaded.
    virtual std::optional<objects::TextMatch>
    findInSource(std::string_view source, std::string_view upperText, int after) = 0;
    // The hidden hyperlink actions of `source`'s rich text, for more sources.
    virtual std::vector<std::string> sourceActions(std::string_view source) = 0;
    // Opens the text window (or brings the open one forward), selects the
    // match, scrolls it into view and focuses it; returns its screen
    // rectangle (empty when no window could show it).
    virtual QRect showMatch(const TextWindowOpening& opening, objects::TextMatch match) = 0;
    // Collapses the selection of `source`'s open window, if any.
    virtual void clearMatch(std::string_view source) = 0;

protected:
    ~TextWindowSearch() = default;
};

} // namespace quarvel::dialogs
