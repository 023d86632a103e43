#pragma once
// The class interfaces of timer and media player objects, for the commands
// that drive them (TimerStart, TimerStop, MediaPlayerPlay, MediaPlayerStop,
// MediaPlayerPause, MediaPlayerRewind). The commands find the object with
// commands/object_lookup.h and ask for these interfaces.

namespace quarvel::engine {

class TimerObject {
public:
    // Runs at the interval's absolute value (milliseconds) from now on.
    virtual void timerStart(int interval) = 0;
    virtual void timerStop() = 0;

protected:
    ~TimerObject() = default;
};

class MediaPlayerObject {
public:
    // Plays (running the play action), stops (rewinding, running the
    // cancel action), pauses or resumes, rewinds.
    virtual void mediaPlayerPlay() = 0;
    virtual void mediaPlayerStop() = 0;
    virtual void mediaPlayerPause() = 0;
    virtual void mediaPlayerRewind() = 0;

protected:
    ~MediaPlayerObject() = default;
};

} // namespace quarvel::engine
