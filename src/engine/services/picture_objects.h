#pragma once
// The class interfaces of picture and animator objects, for the commands
// that drive them (GIFPlay, GIFStop, PictureMagnify). The commands find the
// object with commands/object_lookup.h and ask for these interfaces.

namespace quarvel::engine {

// An animator's playing, as scripts control it.
class AnimatedPicture {
public:
    // Plays with that loop count (0: for ever; the sign is dropped).
    virtual void gifPlay(long long loops) = 0;
    // Stops, as a script stops it.
    virtual void gifStop() = 0;

protected:
    ~AnimatedPicture() = default;
};

// A picture's zoom, as scripts set it.
class ZoomablePicture {
public:
    // The zoom becomes `percent` (at least 10, the sign dropped).
    virtual void pictureMagnify(long long percent) = 0;

protected:
    ~ZoomablePicture() = default;
};

} // namespace quarvel::engine
