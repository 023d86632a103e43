#include "engine/variable_commands.h"
#include "fake_host.h"

#include <gtest/gtest.h>
#include <string>

namespace quarvel::engine {
namespace {

using testing::FakeHost;

class VariableCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { store.setShowErrors(false); }

    FakeHost host;
    VariableStore store{host};
    std::string lastError() { return store.GetVariable("LastError"); }
};

TEST(VariablesFile, ParsesLinesNamesAndLineBreaks) {
    struct Case {
        const char* label;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"CR LF lines", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"LF, CR and a last line without end",
         "a=1\nb=2\rc=3",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"empty lines between", "a=1\r\n\r\n\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"no name or no =", "=x\r\nplain\r\nok=1", {{"ok", "1"}}},
        {"value after the first =", "a==b=c", {{"a", "=b=c"}}},
        {"empty value", "gone=", {{"gone", ""}}},
        {"escaped breaks", "t=one[#13][#10]two", {{"t", "one\r\ntwo"}}},
        {"blanks belong to the name", " a b =1", {{" a b ", "1"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> parsed;
        for (const Variable& v : ParseVariablesFile(c.bytes)) {
            parsed.emplace_back(v.name, v.value);
        }
        EXPECT_EQ(parsed, c.expected) << c.label;
    }
}

TEST_F(VariableCommandsTest, SaveWritesEveryUserVariableInOrder) {
    store.SetVariable("count", "1");
    store.SetVariable("Text", "line one\r\nline two\n");
    store.SetVariable("COUNT", "2"); // keeps its place, takes the new case
    store.SetVariable("gone", "x");
    store.SetVariable("gone", "");
    store.SetLastError("stale");
    store.SetLastError("");
    SaveVariables(store, "C:\\vars.txt");
    EXPECT_EQ(host.diskFiles["C:\\vars.txt"], "COUNT=2\r\n"
                                              "Text=line one[#13][#10]line two[#10]\r\n");
}

TEST_F(VariableCommandsTest, SaveAndLoadRoundTrip) {
    store.SetVariable("Text", "a\r\nb");
    store.SetVariable("n", "5");
    SaveVariables(store, "C:\\vars.txt");
    EXPECT_EQ(lastError(), "");
    ClearVariables(store);
    ASSERT_EQ(store.userCount(), 0u);
    host.notifications.clear();
    LoadVariables(store, "C:\\vars.txt");
    EXPECT_EQ(store.GetVariable("Text"), "a\r\nb");
    EXPECT_EQ(store.GetVariable("n"), "5");
    EXPECT_EQ(host.notifications.size(), 3u); // two variables, then [LastError] removed
}

TEST_F(VariableCommandsTest, FileErrorsGoToLastError) {
    store.SetVariable("keep", "1");
    host.fileErrors["C:\\locked.txt"] = 5;
    SaveVariables(store, "C:\\locked.txt");
    EXPECT_EQ(lastError(), "Access denied!");
    EXPECT_EQ(host.diskFiles.count("C:\\locked.txt"), 0u);
    LoadVariables(store, "C:\\missing.txt");
    EXPECT_EQ(lastError(), "File not found!");
    SaveVariables(store, "C:\\fine.txt"); // success clears the error
    EXPECT_EQ(store.findUser("LastError"), nullptr);
}

TEST_F(VariableCommandsTest, LoadGoesThroughSetVariable) {
    host.diskFiles["C:\\in.txt"] = "PubTitle=Loaded\r\nTime=noon\r\ni=2\r\nItem[i]=x\r\n";
    LoadVariables(store, "C:\\in.txt");
    EXPECT_EQ(host.caption, "Loaded");             // writable system variable acts
    EXPECT_EQ(store.findUser("Time"), nullptr);    // read-only one refuses
    EXPECT_EQ(store.findUser("Item[i]"), nullptr); // the name is not closed, so nothing is stored
    EXPECT_EQ(lastError(), "");                    // and success clears [LastError] at the end
}

TEST_F(VariableCommandsTest, ClearRemovesEachUserVariableWithItsNotification) {
    store.SetVariable("a", "1");
    store.SetVariable("b", "2");
    host.notifications.clear();
    ClearVariables(store);
    EXPECT_EQ(store.userCount(), 0u);
    const std::vector<FakeHost::Notification> expected{{"[A]", ""}, {"[B]", ""}};
    EXPECT_EQ(host.notifications, expected);
    EXPECT_EQ(host.caption, "Tour"); // system variables are not touched
}

TEST_F(VariableCommandsTest, DeleteArrayRemovesBaseZeroToCount) {
    for (const char* name : {"Item0", "Item1", "Item2", "Item3", "Item4", "Other1"}) {
        store.SetVariable(name, "v");
    }
    host.notifications.clear();
    DeleteArray(store, "Item", "3");
    EXPECT_EQ(store.userCount(), 2u);
    EXPECT_NE(store.findUser("Item4"), nullptr);
    EXPECT_EQ(host.notifications.size(), 4u);
    DeleteArray(store, "Item", "-1");
    EXPECT_NE(store.findUser("Item4"), nullptr);
    DeleteArray(store, "Item", "4");
    EXPECT_EQ(store.findUser("Item4"), nullptr);
}

TEST_F(VariableCommandsTest, DeleteArrayWithAHugeCountStaysQuick) {
    store.SetVariable("Big5", "v");
    store.SetVariable("Big200000", "v");
    store.SetVariable("Big2000000000", "v");
    store.SetVariable("Big0500000", "v"); // not the decimal form of an index
    DeleteArray(store, "Big", "2147483647");
    EXPECT_EQ(store.findUser("Big5"), nullptr);
    EXPECT_EQ(store.findUser("Big200000"), nullptr);
    EXPECT_EQ(store.findUser("Big2000000000"), nullptr);
    EXPECT_NE(store.findUser("Big0500000"), nullptr);
}

} // namespace
} // namespace quarvel::engine
