// The device command language: words, error numbers for what it cannot
// take, and a real device opened, played, asked and closed through it.
#include "media/device_command.h"
#include "media/mpv_device.h"
#include "media_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace quarvel::media {
namespace {

TEST(DeviceCommand, SplitsWordsAndQuotedWords) {
    // Blanks and tabs both separate words, and several count as one. The quotes are dropped, while
    // blanks and backslashes between them are kept as they are.
    const CommandWords words = SplitCommand("  open \"C:\\My Music\\a b.wav\"\talias  x ");
    EXPECT_EQ(words.error, 0);
    EXPECT_EQ(words.words,
              (std::vector<std::string>{"open", "C:\\My Music\\a b.wav", "alias", "x"}));
    EXPECT_EQ(SplitCommand("open \"never closed").error, mci::kNoClosingQuote);
    EXPECT_EQ(SplitCommand("   ").error, mci::kMissingCommandString);
    // A closing quote has to be followed by a separator or the end of the text.
    EXPECT_EQ(SplitCommand("open \"a\"b").error, mci::kExtraCharacters);
}

TEST(DeviceCommand, AnswersWhatItCannotTakeWithItsErrorNumber) {
    // This resolver finds no file under any name, so an open that gets as far as looking up its
    // file must end in kFileNotFound.
    SetDeviceEnvironment({.resolve = [](std::string_view) { return std::filesystem::path(); }});
    // "open a.wav frobnicate" has two faults, and the unknown keyword is reported ahead of the
    // file that cannot be found. "close all" succeeds even with nothing open.
    const struct {
        const char* text;
        int error;
    } cases[] = {
        {"bogus thing", mci::kUnrecognizedCommand},
        {"", mci::kMissingCommandString},
        {"play", mci::kMissingDeviceName},
        {"play nothing", mci::kInvalidDeviceName},
        {"status nothing mode", mci::kInvalidDeviceName},
        {"close nothing", mci::kInvalidDeviceName},
        {"open missing.wav alias m", mci::kFileNotFound},
        {"open a.wav frobnicate", mci::kUnrecognizedKeyword},
        {"open new type waveaudio alias rec", mci::kUnsupportedFunction},
        {"open", mci::kMissingDeviceName},
        {"close all", 0},
    };
    for (const auto& c : cases) {
        const DeviceAnswer answer = RunDeviceCommand(c.text);
        EXPECT_EQ(answer.error, c.error) << c.text;
        EXPECT_EQ(answer.response, "") << c.text;
        // An error text has to exist for each failure and be empty for 0.
        EXPECT_EQ(DeviceErrorText(answer.error).empty(), c.error == 0) << c.text;
    }
}

TEST(DeviceCommand, LongAndHostileTextIsAnsweredNotRun) {
    // No resolver is set at all, and the commands must still come back with an error number.
    SetDeviceEnvironment({});
    std::string huge(10 * 1024, 'x');
    EXPECT_EQ(RunDeviceCommand(huge).error, mci::kUnrecognizedCommand);
    std::string words;
    for (int i = 0; i < 2000; ++i) {
        words += "play ";
    }
    // The first "play" is the command and the second is taken as the device name, which nothing
    // has opened; the rest does not change the answer.
    EXPECT_EQ(RunDeviceCommand(words).error, mci::kInvalidDeviceName);
    // The URL is treated as the name of a file that cannot be found.
    EXPECT_EQ(RunDeviceCommand("open http://127.0.0.1:9/x.wav alias net").error,
              mci::kFileNotFound);
}

TEST(DeviceCommand, OpensPlaysAsksSeeksAndClosesARealDevice) {
    // Set before the device is opened, so the test does not need a sound card.
    SetNullAudioOutput(true);
    const std::filesystem::path wave = MakeTone("device_command_tone.wav", 2.0);
    // wave is captured by reference, so names may be resolved through this only while the test is
    // running.
    SetDeviceEnvironment({.resolve = [&](std::string_view name) {
        return name == "tone.wav" ? wave : std::filesystem::path();
    }});
    const DeviceAnswer opened = RunDeviceCommand("open tone.wav type waveaudio alias Snd");
    ASSERT_EQ(opened.error, 0) << DeviceErrorText(opened.error);
    EXPECT_FALSE(opened.response.empty());
    // Aliases are compared without regard to case: "snd" clashes with "Snd".
    EXPECT_EQ(RunDeviceCommand("open tone.wav alias snd").error, mci::kDuplicateAlias);
    // Positions and lengths are in milliseconds unless set otherwise; the tone lasts 2.0 seconds.
    EXPECT_EQ(RunDeviceCommand("status snd length").response, "2000");
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "stopped");
    EXPECT_EQ(RunDeviceCommand("status snd ready").response, "true");
    EXPECT_EQ(RunDeviceCommand("status snd bogus").error, mci::kUnrecognizedKeyword);
    // 5000 lies beyond the 2000 ms of the tone, and is told apart from a start that is no number
    // at all.
    EXPECT_EQ(RunDeviceCommand("play snd from 5000").error, mci::kOutOfRange);
    EXPECT_EQ(RunDeviceCommand("play snd from x").error, mci::kBadInteger);
    EXPECT_EQ(RunDeviceCommand("set snd time format furlongs").error, mci::kBadTimeFormat);

    // Without "wait" the command returns while the sound is still playing, as the next line
    // checks.
    ASSERT_EQ(RunDeviceCommand("play snd from 500 notify").error, 0);
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "playing");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        // Keeps Qt events moving while the time passes, where a plain sleep would hold them up.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Some 300 ms after a start at 500 the position should be near 800; the bounds are wide
    // because timing varies between machines.
    const int position = std::stoi(RunDeviceCommand("status snd position").response);
    EXPECT_GT(position, 500); // moved on from where it started
    EXPECT_LE(position, 2000);
    ASSERT_EQ(RunDeviceCommand("pause snd").error, 0);
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "paused");
    ASSERT_EQ(RunDeviceCommand("resume snd").error, 0);
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "playing");
    // Seeking also stops a device that was playing, so a new play is needed afterwards.
    ASSERT_EQ(RunDeviceCommand("seek snd to start").error, 0);
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "stopped");
    EXPECT_EQ(RunDeviceCommand("status snd position").response, "0");
    // A play to a point waits there and is stopped.
    clock.restart();
    ASSERT_EQ(RunDeviceCommand("play snd from 0 to 300 wait").error, 0);
    // The stretch lasts 300 ms, and 250 leaves room for inexact timing; a command that ignored
    // "wait" would be back almost at once.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(RunDeviceCommand("status snd mode").response, "stopped");
    EXPECT_EQ(RunDeviceCommand("window snd state hide").error, mci::kUnsupportedFunction);
    EXPECT_EQ(RunDeviceCommand("close snd").error, 0);
    // Closing frees the alias, so it is answered like a name that was never opened.
    EXPECT_EQ(RunDeviceCommand("status snd mode").error, mci::kInvalidDeviceName);
}

} // namespace
} // namespace quarvel::media
