#pragma once
// The picture and animator objects, by name, for the commands that drive
// them (GIFPlay, GIFStop, PictureMagnify).

#include <string_view>

namespace quarvel::engine {

// What a command on a named object found.
enum class ObjectCommandOutcome {
    Done,       // the object was found and is of the class the command acts on
    NotFound,   // no object has that name
    OtherClass, // found, but the command does nothing to its class
};

class PictureObjects {
public:
    // The animator plays with that loop count (0: for ever; the sign is dropped).
    virtual ObjectCommandOutcome gifPlay(std::string_view name, long long loops) = 0;
    // The animator stops, as a script stops it.
    virtual ObjectCommandOutcome gifStop(std::string_view name) = 0;
    // The picture's zoom becomes `percent` (at least 10, the sign dropped).
    virtual ObjectCommandOutcome pictureMagnify(std::string_view name, long long percent) = 0;

protected:
    ~PictureObjects() = default;
};

} // namespace quarvel::engine
