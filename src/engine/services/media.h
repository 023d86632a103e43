#pragma once
// Media: sound, MIDI and video files, the animation players, stopping what
// plays, device command strings, tones, system sounds and the player's
// sound levels.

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

// PlayVideoFile: x, y relative to the page container (-1 centres), width
// and height (-1 takes the video's own).
struct VideoPlay {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    std::string file;
    std::string options;
};

// MCICommand's answer: the error number (0 for success), the returned text
// and the error's text (empty for success).
struct DeviceCommandResult {
    int error = 0;
    std::string response;
    std::string errorText;
};

class Media {
public:
    // PlaySoundFile and PlayVideoFile. The result is the text for
    // [LastError] when nothing started (a missing file: its name, "|" and
    // the extraction error), empty otherwise.
    virtual std::string playSound(std::string_view file, std::string_view options) = 0;
    virtual std::string playVideo(const VideoPlay& request) = 0;
    virtual DeviceCommandResult deviceCommand(std::string_view command) = 0;
    // A 150-ms tone (the frequency's absolute value); a system sound by name.
    virtual void playTone(int frequency) = 0;
    virtual void systemSound(std::string_view name) = 0;
    // The player's own level of a sound line, 0 to 255.
    virtual int volume(std::string_view line) = 0;
    virtual void setVolume(std::string_view line, int volume) = 0;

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
