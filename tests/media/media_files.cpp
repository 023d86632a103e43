/*
 * Makes the media files the tests play, in a temporary folder of the running process. Tones and
 * clips come from the command line tools sox and ffmpeg and are made once per name, while MIDI
 * tunes are put together byte by byte in memory and saved through WriteFile, which replaces what
 * was there.
 */
#include "media_files.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace quarvel::media {

namespace {

std::filesystem::path Folder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("quarvel-media-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        // Without the file the tests have nothing to play, so a missing or failing tool ends the
        // whole run.
        std::abort();
    }
}

// Writes a MIDI variable-length number: 7 bits a byte, highest group first, the top bit set on all
// but the last. Groups are gathered lowest first and then emitted backwards, so 480 becomes 0x83
// 0x60. Five bytes are enough for 32 bits.
void PutVlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7f;
    while ((value >>= 7) != 0) {
        bytes[n++] = 0x80 | (value & 0x7f);
    }
    while (n > 0) {
        out.push_back(bytes[--n]);
    }
}

} // namespace

std::filesystem::path MakeTone(const std::string& name, double seconds) {
    const std::filesystem::path file = Folder() / name;
    // The name alone decides: asking again with another length gives back the first file.
    if (!std::filesystem::exists(file)) {
        Run("sox -q -n -r 22050 -c 1 '" + file.string() + "' synth " + std::to_string(seconds) +
            " sine 440");
    }
    return file;
}

std::filesystem::path MakeClip(const std::string& name, double seconds) {
    const std::filesystem::path file = Folder() / name;
    if (!std::filesystem::exists(file)) {
        Run("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i "
            "sine=f=500 -t " +
            std::to_string(seconds) + " -pix_fmt yuv420p '" + file.string() + "'");
    }
    return file;
}

std::vector<std::uint8_t> MidiTune(int notes) {
    std::vector<std::uint8_t> track;
    for (int i = 0; i < notes; ++i) {
        // Climbs in steps of 4 from 60 to 80 and starts over at the seventh note.
        const auto note = static_cast<std::uint8_t>(60 + (i * 4) % 24);
        PutVlq(track, 0);
        track.insert(track.end(), {0x90, note, 100});
        PutVlq(track, 480);
        track.insert(track.end(), {0x80, note, 0});
    }
    PutVlq(track, 0);
    // The end-of-track event, which a MIDI track must close with.
    track.insert(track.end(), {0xff, 0x2f, 0x00});
    // Format 0, one track, 0x01e0 = 480 ticks to a quarter note. At MIDI's default tempo the 480
    // ticks of a note last half a second.
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                   0,   0,   1,   0x01, 0xe0, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    // The track length is big-endian and counts the finished track, so it is written after the
    // events are built.
    file.insert(file.end(),
                {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::filesystem::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = Folder() / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream closes as the function returns, so the bytes are written out before the caller
    // opens the file.
    return file;
}

} // namespace quarvel::media
