// PlayFlicFile, PlayCartoonFile and StopMedia hand their arguments to the
// host's media service: numbers read as integers (blanks removed, text that
// is no number counts as 0), bare file names turned into the stored names
// of embedded files, options and the stop word as written.
#include "commands/media_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// "[x]" is replaced by its value and read as 12, " 6 4" loses its blanks and becomes 64, and
// "wide" becomes 0. The bare walk.flc turns into its stored name, while Z:\c.ctn already has a
// path and passes unchanged.
TEST(MediaCommands, HandTheirArgumentsToTheMediaService) {
    engine::testing::FakeHost host;
    host.embedded["walk.flc"] = "C:\\ART\\WALK.FLC";
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterMediaCommands(engine.Handlers());
    variables.SetVariable("x", "12");

    engine.RunActionScript("PlayFlicFile \"[x]\" \"-1\" \" 6 4\" \"wide\" \"walk.flc\" \"2\" "
                           "\"Loop\"\r\n"
                           "PlayCartoonFile \"1\" \"2\" \"3\" \"4\" \"Z:\\c.ctn\" \"-3\" \"-50\" "
                           "\"wait\"\r\n"
                           "StopMedia \"video\"\r\n"
                           "StopMedia \"\"",
                           false, false, -1, {});

    // The count is asserted first because flics[0] on an empty vector is undefined.
    ASSERT_EQ(host.flics.size(), 1u);
    const engine::FlicPlay& flic = host.flics[0];
    EXPECT_EQ(flic.x, 12);
    EXPECT_EQ(flic.y, -1);
    EXPECT_EQ(flic.width, 64);
    EXPECT_EQ(flic.height, 0);
    EXPECT_EQ(flic.file, "C:\\ART\\WALK.FLC");
    EXPECT_EQ(flic.repeatCount, 2);
    EXPECT_EQ(flic.options, "Loop");
    ASSERT_EQ(host.cartoons.size(), 1u);
    const engine::CartoonPlay& cartoon = host.cartoons[0];
    EXPECT_EQ(cartoon.startX, 1);
    EXPECT_EQ(cartoon.startY, 2);
    EXPECT_EQ(cartoon.endX, 3);
    EXPECT_EQ(cartoon.endY, 4);
    EXPECT_EQ(cartoon.file, "Z:\\c.ctn");
    EXPECT_EQ(cartoon.passes, -3); // the player takes absolute values
    EXPECT_EQ(cartoon.frameDelay, -50);
    EXPECT_EQ(cartoon.options, "wait");
    // An empty stop word is handed on as it is, not dropped or replaced.
    EXPECT_EQ(host.mediaStops, (std::vector<std::string>{"video", ""}));
    EXPECT_TRUE(host.notices.empty()); // every command had its handler
    EXPECT_EQ(variables.GetVariable("LastError"), "");
}

// The first script runs every command once with a device that reports an error; the second changes
// the answers to show what success and a failed start do to [LastError].
TEST(MediaCommands, SoundsDevicesVolumesAndObjectsReachTheService) {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterMediaCommands(engine.Handlers());
    // The three parts end up in [MCIResult], [MCIResponse] and [LastError], in that order.
    host.deviceAnswer = {261, "", "The driver cannot recognize the specified command."};

    // MCICommand stands last, so no later command can overwrite the error text checked below.
    engine.RunActionScript("PlaySoundFile \"a.wav\" \"loop wait\"\r\n"
                           "PlayVideoFile \"-1\" \"5\" \"x\" \"-1\" \"v.mp4\" \"\"\r\n"
                           "PlayTone \"-440\"\r\n"
                           "SoundBuzzer\r\n"
                           "SystemSound \"SystemStop\"\r\n"
                           "SetVolume \"Wave\" \"128\"\r\n"
                           "GetVolume \"Wave\" \"[Level]\"\r\n"
                           "MCICommand \"bogus thing\"",
                           false, false, -1, {});
    // The "x" of the video line counts as 0, and the blank at the end of that entry is its empty
    // options text. The tone of -440 arrives as 440, and SoundBuzzer arrives as a tone of 100. The
    // volume commands leave no entry here.
    EXPECT_EQ(host.mediaCalls, (std::vector<std::string>{
                                   "sound a.wav loop wait", "video -1 5 0 -1 v.mp4 ", "tone 440",
                                   "tone 100", "system SystemStop", "mci bogus thing"}));
    // GetVolume returns what SetVolume stored one line earlier, which covers both.
    EXPECT_EQ(variables.GetVariable("Level"), "128");
    EXPECT_EQ(variables.GetVariable("MCIResult"), "261");
    EXPECT_EQ(variables.GetVariable("MCIResponse"), "");
    EXPECT_EQ(variables.GetVariable("LastError"),
              "The driver cannot recognize the specified command.");

    // Success clears [LastError]; a failed start leaves its text there.
    host.deviceAnswer = {0, "2000", ""};
    // Makes the sound fail to start; the device answer above is separate and reports success to
    // MCICommand.
    host.mediaError = "gone.wav|not found";
    // [LastError] is copied after each command because the failing sound overwrites the empty text
    // left by MCICommand. A single look after the run would see only the last state.
    engine.RunActionScript("MCICommand \"status snd length\"\r\n"
                           "SetVar \"[Cleared]\" \"[LastError]\"\r\n"
                           "PlaySoundFile \"gone.wav\" \"\"\r\n"
                           "SetVar \"[Gone]\" \"[LastError]\"",
                           false, false, -1, {});
    // On success the device's reply is stored, here "2000".
    EXPECT_EQ(variables.GetVariable("MCIResponse"), "2000");
    EXPECT_EQ(variables.GetVariable("Cleared"), "");
    EXPECT_EQ(variables.GetVariable("Gone"), "gone.wav|not found");
}

} // namespace
} // namespace quarvel::commands
