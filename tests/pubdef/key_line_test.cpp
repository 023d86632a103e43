/*
 * Checks how one line of a publication becomes a typed key and what that key then changes.
 * DecodeKeyLine turns the line into a KeyLine with the key number, its text, its integer and
 * boolean readings and a pointer to the key's description. That result is passed to
 * ApplyPublicationKey or LanguageStrings::apply, which return whether the key was theirs. Settings
 * and strings keep their state between calls, so later expectations build on earlier lines.
 */
#include "pubdef/key_line.h"
#include "pubdef/language_strings.h"
#include "pubdef/publication_settings.h"

#include <gtest/gtest.h>

namespace quarvel::pubdef {
namespace {

TEST(KeyLine, SplittingAndLookup) {
    struct Case {
        std::string_view line;
        Key number;
        std::string_view text;
    };
    // Case and blanks around the key do not matter, but the value keeps its blanks. The literals
    // are split after \xB6 because a hex escape takes in all hex digits that follow, and "b" and
    // the "B" of Beep are such digits.
    const Case cases[] = {
        {"TITLE=My Book", Key::Title, "My Book"},
        {"title=My Book", Key::Title, "My Book"},
        {"  Title  =  spaced ", Key::Title, "  spaced "}, // the value is untrimmed
        {"TEXT=a=b", Key::Text, "a=b"},                   // split at the first "="
        {"MasterPage", Key::MasterPage, ""},
        {"  GroupBegin \t", Key::GroupBegin, ""},
        {"NewPage=", Key::None, ""}, // empty value: ignored, no page
        {"TEXT=", Key::None, ""},
        {"", Key::None, ""},
        {"   ", Key::None, ""},
        {"UNKNOWN=1", Key::None, ""},
        {"=value", Key::None, ""},
        {"L_OK=Okay", static_cast<Key>(800), "Okay"},
        {"L_OK=a\xB6"
         "b",
         static_cast<Key>(800),
         "a\xB6"
         "b"}, // language strings are taken as they stand
        {"OBJACTION=Beep\xB6"
         "Beep",
         Key::ObjAction, "Beep\r\nBeep"},
        {"VARNAME=Choice", Key::VarName, "[Choice]"},
        {"FILENAME=pics\\a.bmp", Key::FileName, "pics\\a.bmp"},
    };
    for (const Case& c : cases) {
        const KeyLine k = DecodeKeyLine(c.line);
        EXPECT_EQ(k.number, c.number) << c.line;
        // For an ignored line only the number None is checked; its text and info are left open.
        if (c.number != Key::None) {
            EXPECT_EQ(k.text, c.text) << c.line;
            ASSERT_NE(k.info, nullptr);
        }
    }
}

TEST(KeyLine, TypedValues) {
    EXPECT_EQ(DecodeKeyLine("fontsize = 12").integer, 12); // blank after "=" still decodes
    EXPECT_EQ(DecodeKeyLine("X=12px").integer, 12);
    EXPECT_EQ(DecodeKeyLine("X=-5").integer, -5);
    // The minus sign is lost because the value does not decode as a whole, while "12px" above
    // still gives its leading digits.
    EXPECT_EQ(DecodeKeyLine("X=-5px").integer, 5);
    EXPECT_EQ(DecodeKeyLine("PAGECOLOR=$FF").integer, 255);
    EXPECT_TRUE(DecodeKeyLine("VISIBLE=yes").boolean);
    EXPECT_FALSE(DecodeKeyLine("VISIBLE=True").boolean);
    EXPECT_FALSE(DecodeKeyLine("VISIBLE=1").boolean);
    // A value other than Yes reads as false, but the key is still recognised, unlike a line with
    // an empty value, which gives None.
    EXPECT_EQ(DecodeKeyLine("VISIBLE=1").number, Key::Visible);
}

TEST(PublicationSettings, KeysAndRunModeForcing) {
    // The second argument is the colour count that the settings start with. It is still there
    // below, after a count that is not accepted.
    PublicationSettings s = DefaultPublicationSettings(0, 65536);
    EXPECT_EQ(s.screenColors, 65536);
    EXPECT_EQ(s.windowProps, 31);
    EXPECT_TRUE(s.allowEsc);

    // True means that the key belongs to the publication, not that its value was stored:
    // SCREENCOLORS=24 and MOUSEEXIT=Yes are both taken and change nothing here.
    for (std::string_view line : {"TITLE=Tour", "SCREENWIDTH=800", "SCREENCOLORS=24",
                                  "WINDOWPROPS=255", "CACHESIZE=0", "ALLOWESC=No",
                                  "STARTUPACTION=Beep\xB6"
                                  "Beep",
                                  "MOUSEEXIT=Yes"}) {
        const KeyLine k = DecodeKeyLine(line);
        EXPECT_TRUE(ApplyPublicationKey(s, k, 0)) << line;
    }
    EXPECT_EQ(s.title, "Tour");
    EXPECT_EQ(s.screenWidth, 800);
    EXPECT_EQ(s.screenColors, 65536); // 24 is not a colour count: ignored
    EXPECT_EQ(s.windowProps, 63);     // only the low 6 bits count
    // A cache size of 0 is raised to 1.
    EXPECT_EQ(s.cacheSize, 1);
    EXPECT_FALSE(s.allowEsc);
    EXPECT_EQ(s.startupAction, "Beep\r\nBeep");
    EXPECT_FALSE(s.mouseExit); // only a running screen saver takes it

    // Keys outside the publication scope are turned down: QUARVELVER is an ignored key and X
    // belongs to objects.
    EXPECT_FALSE(ApplyPublicationKey(s, DecodeKeyLine("QUARVELVER=5"), 0));
    EXPECT_FALSE(ApplyPublicationKey(s, DecodeKeyLine("X=5"), 0));

    // The run mode wins over the file. The file asks for window style 2 and gets 1, while
    // MOUSEEXIT, without effect in mode 0, now counts.
    PublicationSettings saver = DefaultPublicationSettings(kRunModeScreenSaver);
    ApplyPublicationKey(saver, DecodeKeyLine("WINDOWSTYLE=2"), kRunModeScreenSaver);
    ApplyPublicationKey(saver, DecodeKeyLine("MOUSEEXIT=Yes"), kRunModeScreenSaver);
    EXPECT_EQ(saver.windowStyle, 1);
    EXPECT_EQ(saver.windowOrder, 1);
    EXPECT_TRUE(saver.noCtrlAltDel);
    EXPECT_TRUE(saver.mouseExit);

    // In this mode the style 3 from the file ends as 0 and the window properties 31 as 13.
    PublicationSettings config = DefaultPublicationSettings(kRunModeSettingsB);
    ApplyPublicationKey(config, DecodeKeyLine("WINDOWSTYLE=3"), kRunModeSettingsB);
    ApplyPublicationKey(config, DecodeKeyLine("WINDOWPROPS=31"), kRunModeSettingsB);
    EXPECT_EQ(config.windowStyle, 0);
    EXPECT_EQ(config.windowProps, 13);
}

// One object takes the strings of two publications in turn, so apply must replace only the string
// that its key names.
TEST(LanguageStrings, StoredByIndexAndKeptAcrossLoads) {
    LanguageStrings strings;
    EXPECT_EQ(strings[L_OK], ""); // no built-in text
    EXPECT_TRUE(strings.apply(DecodeKeyLine("L_OK=OK")));
    EXPECT_TRUE(strings.apply(DecodeKeyLine("L_SELECTALL=Select All")));
    EXPECT_TRUE(strings.apply(DecodeKeyLine("L_PWORDMSG=Enter|the password")));
    EXPECT_FALSE(strings.apply(DecodeKeyLine("TITLE=x")));
    EXPECT_EQ(strings[L_OK], "OK");
    EXPECT_EQ(strings[L_SELECTALL], "Select All");
    EXPECT_EQ(strings[L_PWORDMSG], "Enter|the password");
    // A second publication that omits a key keeps the earlier value.
    EXPECT_TRUE(strings.apply(DecodeKeyLine("L_SELECTALL=Alles")));
    EXPECT_EQ(strings[L_OK], "OK");
    EXPECT_EQ(strings[L_SELECTALL], "Alles");
    // Neither index was stored: 35 is one past L_SELECTALL at 34. Both must read as empty text,
    // the negative one included.
    EXPECT_EQ(strings[-1], "");
    EXPECT_EQ(strings[35], "");
}

} // namespace
} // namespace quarvel::pubdef
