/*
 * These tests feed argument lists to ParseCommandLine and look at which side of its variant result
 * comes back: a CommandLine for accepted input or a UsageError for refused input. Accepted lists
 * go through Parsed, which turns an unexpected refusal into a recorded failure, and the tests then
 * compare the fields. Refused lists are checked for a piece of the message. Each case is
 * independent, since the parser gets a fresh list and the tests share no state.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarvel::shell::CommandLine;
using quarvel::shell::ParseCommandLine;
using quarvel::shell::UsageError;

// EXPECT_TRUE evaluates the streamed message only when the check fails, so std::get<UsageError> is
// not reached on a successful parse, where it would throw. After a failure the caller gets a
// default CommandLine, so its own comparisons still run and report.
CommandLine Parsed(const std::vector<std::string>& args) {
    auto result = ParseCommandLine(args);
    EXPECT_TRUE(std::holds_alternative<CommandLine>(result))
        << std::get<UsageError>(result).message;
    return std::holds_alternative<CommandLine>(result) ? std::get<CommandLine>(result)
                                                       : CommandLine{};
}

TEST(CommandLine, SplitsOptionsPublicationAndSwitches) {
    struct Case {
        std::vector<std::string> args;
        std::string publication;
        std::vector<std::string> arguments;
    };
    // What decides a word's fate is the double dash: in the row with "--trace" and "-x", the first
    // is taken as an option and leaves the list, while "-x" stays among the arguments beside "/S".
    const Case cases[] = {
        {{}, "", {}},
        {{"title.exe"}, "title.exe", {}},
        {{"--headless", "title.exe", "/B", "/Kintro"}, "title.exe", {"/B", "/Kintro"}},
        // Options may follow the publication; the switches keep their order.
        {{"title.exe", "/S", "--trace", "-x"}, "title.exe", {"/S", "-x"}},
        // A screen saver's handle after "/P" is an argument, not a publication.
        {{"saver.scr", "/P", "1234"}, "saver.scr", {"/P", "1234"}},
        // Without PUBLICATION every argument is the publication's.
        {{"/P", "1234"}, "", {"/P", "1234"}},
        // Host paths begin with "/" too.
        {{"/home/ann/title.exe", "/K"}, "/home/ann/title.exe", {"/K"}},
        // After "--" a name beginning with "--" is the publication.
        {{"--", "--odd.exe"}, "--odd.exe", {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parsed(c.args);
        // The printed argument list tells which row failed, as the rows carry no names.
        EXPECT_EQ(line.publication, c.publication) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.arguments, c.arguments) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, ReadsEveryOption) {
    // Both ways of giving a value appear here: "--answer 2" takes the next argument,
    // "--answer=secret" takes the text after the equals sign. Repeating the option appends, so the
    // answers keep their order.
    const CommandLine line =
        Parsed({"--headless", "--answer", "2", "--answer=secret", "--trace", "--exit-after", "1.5",
                "--codepage", "1250", "--drive", "d=/media/cd", "--snapshot", "/tmp/shots",
                "--print-to", "/tmp/jobs", "title.exe"});
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.trace);
    EXPECT_EQ(line.answers, (std::vector<std::string>{"2", "secret"}));
    // This must be an ASSERT: the next check dereferences the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(line.exitAfterSeconds.has_value());
    EXPECT_DOUBLE_EQ(*line.exitAfterSeconds, 1.5);
    EXPECT_EQ(line.codePage, 1250);
    ASSERT_EQ(line.drives.size(), 1u);
    // The drive was given as "d=", so the letter is stored in upper case while the folder keeps
    // its spelling.
    EXPECT_EQ(line.drives[0].letter, 'D');
    EXPECT_EQ(line.drives[0].folder, "/media/cd");
    EXPECT_EQ(line.snapshotDir, "/tmp/shots");
    EXPECT_EQ(line.printToDir, "/tmp/jobs");
    EXPECT_EQ(line.publication, "title.exe");

    // An empty answer is an answer (an empty input box).
    EXPECT_EQ(Parsed({"--answer", ""}).answers, (std::vector<std::string>{""}));
    // --send takes every argument after it.
    const CommandLine send = Parsed({"--send", "GotoPage \"Intro\"", "--headless"});
    ASSERT_TRUE(send.sendLines.has_value());
    EXPECT_EQ(*send.sendLines, (std::vector<std::string>{"GotoPage \"Intro\"", "--headless"}));
    // "--headless" came after "--send", so it was collected as a line to send and did not set the
    // switch.
    EXPECT_FALSE(send.headless);
}

TEST(CommandLine, RefusesWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A number must use up its whole text and be finite and not negative: "2s", "inf" and "-1" all
    // fail. An empty value, as in "--snapshot" followed by "", counts as a missing one, unlike the
    // empty answer accepted above.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--answer"}, "--answer needs a value"},
        {{"--exit-after"}, "--exit-after needs a value"},
        {{"--exit-after", "soon"}, "--exit-after needs a number of seconds"},
        {{"--exit-after", "-1"}, "--exit-after needs a number of seconds"},
        {{"--exit-after", "2s"}, "--exit-after needs a number of seconds"},
        {{"--exit-after", "inf"}, "--exit-after needs a number of seconds"},
        {{"--codepage", "abc"}, "--codepage needs a code page number"},
        {{"--codepage", "0"}, "--codepage needs a code page number"},
        {{"--drive", "C"}, "--drive needs X=DIR"},
        {{"--drive", "1=/tmp"}, "--drive needs X=DIR"},
        {{"--drive", "C="}, "--drive needs X=DIR"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--send"}, "--send needs a value"},
        {{"--snapshot", ""}, "--snapshot needs a value"},
        {{"--print-to"}, "--print-to needs a value"},
    };
    for (const Case& c : cases) {
        auto result = ParseCommandLine(c.args);
        // Stopping here keeps std::get below from throwing std::bad_variant_access when a wrong
        // command line was accepted.
        ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << ::testing::PrintToString(c.args);
        // Only a substring is required, so the message may carry more text around the expected
        // words.
        EXPECT_NE(std::get<UsageError>(result).message.find(c.message), std::string::npos)
            << std::get<UsageError>(result).message;
    }
}

} // namespace
