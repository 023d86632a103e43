#pragma once
// The system clipboard's text.

#include <string>
#include <string_view>

namespace quarvel::engine {

class Clipboard {
public:
    // Empty when the clipboard holds no text.
    virtual std::string clipboardText() = 0;
    // Empties the clipboard, then puts `text` on it when it is not empty.
    virtual void setClipboardText(std::string_view text) = 0;

protected:
    ~Clipboard() = default;
};

} // namespace quarvel::engine
