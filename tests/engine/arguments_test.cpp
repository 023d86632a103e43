/*
 * Checks how a script line is turned into the arguments of its command. Prepare() looks up the
 * line's command word in a table of the built-in actions and passes the action found to
 * PrepareArguments, which fills `args` and returns an error text, or nullopt on success. What
 * happens to an argument depends on the type its action declares for that position. `args` is kept
 * between calls, so tests can inspect what a failed or a shorter line leaves in it. IsPlainNumber
 * is tested by itself at the end.
 */
#include "engine/arguments.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::engine {
namespace {

class Preparation : public ::testing::Test {
protected:
    Preparation() { RegisterBuiltInActions(table); }

    // Prepares `line` for the command its word names.
    std::optional<std::string> Prepare(std::string_view line) {
        auto found = table.FindAction(CommandWord(line));
        EXPECT_TRUE(found) << line;
        return PrepareArguments(line, *found->Action, variables, args);
    }

    // `variables` is built with `host`, and members are constructed in the order of their
    // declaration, so `host` has to stay above it.
    testing::FakeHost host;
    VariableStore variables{host};
    CommandTable table;
    PreparedArguments args;
};

TEST_F(Preparation, EachTypeSubstitutesEvaluatesAndMarksLiterals) {
    // With x = 4, "[x]*[x]" first becomes "4*4" and is then evaluated to 16. Substitution comes
    // first, which is also why the "!" inside `bang` can still make its argument literal.
    variables.SetVariable("x", "4");
    variables.SetVariable("bang", "!5*5");
    variables.SetVariable("i", "3");
    host.embedded["logo.bmp"] = "C:\\Pics\\Logo.bmp";
    struct Row {
        std::string line;
        int n; // which argument to look at
        std::string value;
        bool literal;
    };
    const Row rows[] = {
        // ptValue: expressions are evaluated, plain numbers and failures stay.
        {"SetVar \"[a]\" \"2*3\"", 2, "6", false},
        {"SetVar \"[a]\" \"!2*3\"", 2, "2*3", true},
        {"SetVar \"[a]\" \"007\"", 2, "007", false},
        {"SetVar \"[a]\" \" 1 2\"", 2, " 1 2", false},
        {"SetVar \"[a]\" \"-5\"", 2, "-5", false},
        {"SetVar \"[a]\" \"1-5\"", 2, "-4", false},
        {"SetVar \"[a]\" \"hello\"", 2, "hello", false},
        {"SetVar \"[a]\" \"[empty]\"", 2, "", false},
        {"SetVar \"[a]\" \"[x]*[x]\"", 2, "16", false},
        // A variable whose value begins with "!" makes the argument literal.
        {"SetVar \"[a]\" \"[bang]\"", 2, "5*5", true},
        // ptNumber: an empty variable reads as 0.
        {"Math \"[empty]+1\" \"0\" \"[r]\"", 1, "1", false},
        // ptVarName: inner names substituted, own brackets dropped, "!" kept.
        {"SetVar \"[Item[i]]\" \"1\"", 1, "Item3", false},
        {"SetVar \"!a\" \"1\"", 1, "!a", false},
        // ptMessage keeps its "!".
        {"AlertBox \"!Title\" \"x\"", 1, "!Title", false},
        // ptText takes it off.
        {"StrLen \"!Abc\" \"[n]\"", 1, "Abc", true},
        // ptResourceFile: a bare name becomes the stored name of the embedded file.
        {"PlaySoundFile \"logo.bmp\" \"\"", 1, "C:\\Pics\\Logo.bmp", false},
        {"PlaySoundFile \"other.wav\" \"\"", 1, "other.wav", false},
        {"PlaySoundFile \"sub\\logo.bmp\" \"\"", 1, "sub\\logo.bmp", false},
        {"PlaySoundFile \"!logo.bmp\" \"\"", 1, "logo.bmp", true},
        // ptDataFile: a literal name with folders is cut to its file name.
        {"FileLen \"C:\\Data\\scores.txt\" \"[n]\"", 1, "scores.txt", false},
        {"FileLen \"D:scores.txt\" \"[n]\"", 1, "scores.txt", false},
        {"FileLen \"!C:\\Data\\scores.txt\" \"[n]\"", 1, "C:\\Data\\scores.txt", true},
        {"FileLen \"[x]\\Data\\scores.txt\" \"[n]\"", 1, "4\\Data\\scores.txt", false},
    };
    for (const Row& row : rows) {
        // After a failed preparation `args` would not hold this row's values, so the table stops
        // here.
        ASSERT_EQ(Prepare(row.line), std::nullopt) << row.line;
        EXPECT_EQ(args.P(row.n), row.value) << row.line;
        EXPECT_EQ(args.IsLiteral(row.n), row.literal) << row.line;
    }
}

TEST_F(Preparation, CountIsCheckedAfterPreparation) {
    struct Row {
        std::string line;
        std::optional<std::string> error;
    };
    // An error text repeats the whole line, then two CR characters, then the message. Quotes
    // inside an argument are not nested: they split it, so the "say" line fails on its count. A
    // missing closing quote has a message of its own.
    const Row rows[] = {
        {"AlertBox \"a\" \"b\" \"[c]\"",
         "AlertBox \"a\" \"b\" \"[c]\"\r\rThis action requires 2 parameter(s)."},
        {"AlertBox \"say \"hi\" now\" \"x\"",
         "AlertBox \"say \"hi\" now\" \"x\"\r\rThis action requires 2 parameter(s)."},
        {"Return \"x\"", "Return \"x\"\r\rThis action requires 0 parameter(s)."},
        {"SetVar \"[a]\" \"1",
         "SetVar \"[a]\" \"1\r\rThis expression is missing a quotation mark."},
        {"Return", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Prepare(row.line), row.error) << row.line;
    }

    // The three arguments were prepared before the count failed.
    variables.SetVariable("c", "seen");
    // The result is ignored because the rows above already cover this error. What matters is that
    // the third argument, one more than AlertBox takes, was still substituted.
    Prepare("AlertBox \"a\" \"b\" \"[c]\"");
    EXPECT_EQ(args.Count, 3);
    EXPECT_EQ(args.P(3), "seen");
}

TEST_F(Preparation, OnlyTenArgumentsAreTaken) {
    const std::uint8_t types[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ActionGroupRec& group = table.NewActionGroup("P", "p.so", nullptr, kPlugInGroup);
    const ActionRec& ten = table.RegisterAction(group, 1, "Ten", types, 10);
    // The line has eleven arguments for an action of ten. The surplus one is dropped before the
    // count is checked, so there is no error, and P(11) reads as empty.
    EXPECT_EQ(PrepareArguments(R"(Ten "1""2""3""4""5""6""7""8""9""10""11")", ten, variables, args),
              std::nullopt);
    EXPECT_EQ(args.P(10), "10");
    EXPECT_EQ(args.P(11), "");
}

TEST_F(Preparation, StaleArgumentsOfALongerLineAreCleared) {
    ASSERT_EQ(Prepare("MessageBox \"t\" \"x\" \"OK\" \"[r]\""), std::nullopt);
    // Balloon fills only the first of the four places MessageBox used; the others must read as
    // empty, not as the earlier line's values.
    ASSERT_EQ(Prepare("Balloon \"tip\""), std::nullopt);
    EXPECT_EQ(args.P(1), "tip");
    EXPECT_EQ(args.P(2), "");
    EXPECT_EQ(args.P(4), "");
}

TEST(PlainNumber, FollowsTheWrittenForm) {
    struct Row {
        std::string_view text;
        char separator;
        bool plain;
    };
    // Only the form is judged, not whether the text has a numeric value: "1.2.3" and " 1 2" pass,
    // while "+1", "1e3" and the empty text do not. A minus counts only in front, which is why
    // SetVar above keeps "-5" but evaluates "1-5" to -4. "1,5" passes only when the comma is the
    // separator.
    const Row rows[] = {
        {"007", '.', true}, {" 1 2", '.', true}, {"-3", '.', true},    {".5", '.', true},
        {"1,5", ',', true}, {"1,5", '.', false}, {"1-2", '.', false},  {"1e3", '.', false},
        {"", '.', false},   {"+1", '.', false},  {"1.2.3", '.', true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsPlainNumber(row.text, row.separator), row.plain) << row.text;
    }
}

} // namespace
} // namespace quarvel::engine
