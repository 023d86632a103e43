#pragma once
// Media: the animation players and stopping what plays. The sound and video
// devices join here as their commands arrive.

#include <string>
#include <string_view>

namespace quarvel::engine {

// PlayFlicFile: a rectangle of the current page (x, y relative to its page
// rectangle; -1 for the width or height takes the flic's own, -1 for x or y
// centres it), the repeat count (0: without end) and the options ("LOOP"
// plays without end, "WAIT" returns once it has ended or been stopped).
struct FlicPlay {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    std::string file;
    int repeatCount = 1;
    std::string options;
};

// PlayCartoonFile: the path of the frames' centre relative to the page
// container (-1 selects a default), passes and frame delay (their absolute
// values), and the options as for flics.
struct CartoonPlay {
    int startX = -1;
    int startY = -1;
    int endX = -1;
    int endY = -1;
    std::string file;
    int passes = 1;
    int frameDelay = 0;
    std::string options;
};

class Media {
public:
    // Start the players; a file that cannot be played shows nothing and
    // reports no error. With "WAIT" the call returns after the end.
    virtual void playFlic(const FlicPlay& request) = 0;
    virtual void playCartoon(const CartoonPlay& request) = 0;
    // StopMedia: "SOUND" (any case) stops what plays without video, "VIDEO"
    // what plays with video (flics and cartoons too), another text the
    // entry whose file has that name part, an empty text everything.
    virtual void stopMedia(std::string_view what) = 0;

protected:
    ~Media() = default;
};

} // namespace quarvel::engine
