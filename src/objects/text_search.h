#pragma once
// What the find dialog asks of a page object: its visible text searched
// from a position on, and the action scripts it holds (scanned for the text
// sources of TextWindow commands). Classes whose text can be found
// implement it; the others are passed over.

#include <QRect>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::objects {

struct TextMatch {
    int position = -1; // character offset or item index; -1 when the whole object matched
    int length = 0;
};

class SearchableObject {
public:
    virtual ~SearchableObject() = default;
    // Searches for `upperText` (upper-cased) after `after` (-1: from the
    // start); nullopt when it does not occur.
    virtual std::optional<TextMatch> findText(std::string_view upperText, int after) = 0;
    // The action scripts, in the order the find dialog scans them.
    virtual std::vector<const std::string*> searchedScripts() const = 0;
    // Shows a match of this object's text; false when the object cannot, and
    // the find dialog flashes the object instead.
    virtual bool highlightMatch(const TextMatch& match) { return false; }
    // Takes the shown match away again.
    virtual void clearHighlight() {}
    // Shows the match at `position` (a list selects its item) and gives the
    // rectangle to flash, in the object's coordinates; an empty one flashes
    // the whole object.
    virtual QRect showMatch(int position) { return {}; }
};

} // namespace quarvel::objects
