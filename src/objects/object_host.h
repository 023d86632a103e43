#pragma once
// What page objects need from the running program: variable substitution
// for captions and hints, publication settings they consult, and the start-
// up flag. An object reaches its host through the page it lives on
// (`TQuarvelObj::Host`, through `PageSurface::objectHost`); the main
// window's navigation session is the host of every page it runs.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::container {
class ImageCache;
} // namespace quarvel::container

namespace quarvel::objects {

// Text files larger than this (articles) are not read: a document built
// from one would not fit in memory.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} * 1024 * 1024;

// How rich-text viewers show links and caption their copy menu.
struct RichTextSettings {
    std::int32_t linkColor = 0xFF0000;           // LINKCOLOR=, the platform's colour order (blue)
    std::string copyCaption = "Copy";            // L_COPY
    std::string selectAllCaption = "Select All"; // L_SELECTALL
};

class ObjectHost {
public:
    virtual ~ObjectHost() = default;
    // Text with [variable] references replaced by their current values.
    virtual std::string substitute(std::string_view text) { return std::string(text); }
    // SHOWMARQUEE=: buttons take the focus and show a focus frame.
    virtual bool showMarquee() const { return false; }
    // Writes a variable (name with or without brackets) through the variable
    // store, which tells every object of the change.
    virtual void setVariable(std::string_view name, std::string_view value) {}
    // The current value of a variable; empty when it does not exist.
    virtual std::string variable(std::string_view name) { return {}; }
    // `SwitchingPublication`: another publication is being loaded in place
    // of the running one.
    virtual bool switchingPublication() const { return false; }
    // `StartingUp`: true from program start until the end of the first
    // showing of the main window; while it is set no object raises mouse
    // enter, mouse leave, change or deferred events.
    virtual bool startingUp() const { return false; }
    // A publication picture by file name; a null image when it cannot be
    // had. `placeholder` is set when the bad-image placeholder stands in.
    virtual QImage picture(const std::string& name, bool* placeholder) { return {}; }
    // The bytes of a text file: the archive entry of that name, else the
    // disk file; nullopt when there is neither (or it is larger than
    // kMaxTextFileBytes).
    virtual std::optional<std::string> textFile(std::string_view name) { return std::nullopt; }
    virtual RichTextSettings richTextSettings() const { return {}; }
    // The image cache that picture objects draw from (each paint fetches
    // and releases); null when the host has none.
    virtual container::ImageCache* imageCache() { return nullptr; }
    // The bytes of a publication file: the archive entry of that name, else
    // the disk file; nullopt when neither can be read or it is larger than
    // `limit` bytes.
    virtual std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& name,
                                                               std::size_t limit) {
        return std::nullopt;
    }
};

// The host of objects that are on no page: substitutes nothing, has no
// variables or pictures, and is never starting up.
ObjectHost& NullObjectHost();

} // namespace quarvel::objects
