// The find form's search over pages: scopes, Find Next through matches and
// pages, page changes, the not-found box and missing pages.
#include "dialogs/find_form.h"
#include "dialogs/headless_dialogs.h"
#include "objects/buttons.h"
#include "objects/object_factory.h"
#include "pages/page_list.h"
#include "pubdef/key_line.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::dialogs {
namespace {

// Text-window sources held as plain texts; the windows a match opens.
class SourceWindows : public TextWindowSearch {
public:
    std::map<std::string, std::string> texts; // by upper-cased source name
    // Scripts belonging to a source, through which it can name further sources to search.
    std::map<std::string, std::vector<std::string>> actions;
    // Logs of calls in order: sources searched, windows opened by a match and selections removed.
    std::vector<std::string> searched, shown, cleared;

    std::optional<objects::TextMatch> findInSource(std::string_view source,
                                                   std::string_view upperText, int after) override {
        // Logged before the lookup, so a source without a text still appears in the list.
        searched.emplace_back(source);
        const auto text = texts.find(std::string(source));
        if (text == texts.end()) {
            return std::nullopt;
        }
        std::string upper = text->second;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // The search begins one past `after`: -1 starts at the beginning, and the last match's
        // position finds the next one. In "a zebra and a zebra" the first match is at 2, and
        // searching from 3 gives 14. Only the source is upper-cased here, as the searched text
        // arrives that way.
        const std::size_t at = upper.find(upperText, static_cast<std::size_t>(after + 1));
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return objects::TextMatch{static_cast<int>(at), static_cast<int>(upperText.size())};
    }
    std::vector<std::string> sourceActions(std::string_view source) override {
        // An unknown source gets an empty list, which means it has no scripts.
        return actions[std::string(source)];
    }
    QRect showMatch(const TextWindowOpening& opening, objects::TextMatch match) override {
        // Puts the opening and the match position into one line, so a test can check title, size,
        // source, wrapping and position together.
        shown.push_back(opening.title + " " + std::to_string(opening.width) + "x" +
                        std::to_string(opening.height) + " " + opening.source +
                        (opening.wordWrap ? " wrapped" : "") + " at " +
                        std::to_string(match.position));
        return QRect(0, 0, 10, 10);
    }
    void clearMatch(std::string_view source) override { cleared.emplace_back(source); }
};

class Find : public ::testing::Test {
protected:
    Find() {
        EnableHeadlessDialogs({});
        pages.resize(200, 100);
        // Page 0 is the master page; its button shows on every page.
        AddPage("", {"Menu"});
        AddPage("One", {"Apple pie", "Pear"});
        AddPage("Two", {"Plum", "Apple juice"});
        AddPage("Three", {"Apples"});
        // Set last, after all pages exist, so each test starts on page One.
        pages.SetPageIndex(1);
    }
    // Closes the form while the page list still exists. Its environment points to the list and to
    // this fixture, and members are destroyed only after this body has run.
    ~Find() override { CloseFind(); }

    void AddPage(const char* name, std::vector<const char*> captions) {
        // Inserting at the current page count appends the page, so indexes follow the order of the
        // calls.
        pages::TQuarvelBackground* background =
            pages.AddPage(name, pages.PageCount())->CreateBackground();
        background->SetDisplayRect(QRect(0, 0, 200, 100));
        int y = 0;
        for (const char* caption : captions) {
            objects::TQuarvelObj* button =
                objects::CreateObject(objects::ObjectType::PushButton, background, nullptr);
            // The caption serves as the object's name too, which is what Match() reports.
            button->setName(caption);
            button->setGeometry(0, y, 80, 20);
            y += 25;
            button->applyKey(pubdef::DecodeKeyLine(std::string("TEXT=") + caption));
        }
    }
    FindEnvironment Environment() {
        FindEnvironment environment;
        environment.pages = &pages;
        // The form asks for a page change and the fixture carries it out. Logging each request
        // lets tests check when the form moved, not just where it ended.
        environment.changePage = [this](int index) {
            changes.push_back(index);
            pages.SetPageIndex(index);
        };
        environment.setLastError = [this](std::string_view text) { lastError = text; };
        environment.title = "Find";
        environment.prompt = "Text:";
        environment.findFirst = "First";
        environment.findNext = "Next";
        environment.notFound = "Not found.";
        environment.close = "Close";
        environment.ok = "OK";
        return environment;
    }
    // The page and caption of the current match, "-" when none.
    std::string Match() {
        TFindForm* form = FindForm();
        if (form == nullptr || form->matchObject() == nullptr) {
            return "-";
        }
        return std::to_string(form->matchPage()) + ":" + form->matchObject()->Name();
    }

    pages::TQVPageList pages;
    std::vector<int> changes;
    std::string lastError;
};

TEST_F(Find, AllPagesInOrderThenNotFoundThenOverAgain) {
    testing::internal::CaptureStdout();
    FindFirstText(Environment(), "apple", "ALL");
    std::vector<std::string> seen{Match()};
    for (int i = 0; i < 4; ++i) {
        FindNextText();
        seen.push_back(Match());
    }
    const std::vector<std::string> expected = {"1:Apple pie", "2:Apple juice", "3:Apples", "-",
                                               "1:Apple pie"};
    EXPECT_EQ(seen, expected);
    // The first match is on the page already shown, so it asks for no change. The fourth search
    // finds nothing and stays on page 3, and the fifth starts over on page 1.
    EXPECT_EQ(changes, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Not found. | OK\n");
}

TEST_F(Find, ScopesLimitThePagesAndTheMasterPageComesFirst) {
    // A list of page names is searched in the order written, not in page order, and names are
    // matched without regard to case: "Three|two" finds page 3 before page 2.
    struct Row {
        const char* text;
        const char* scope;
        std::vector<std::string> matches;
    };
    const Row rows[] = {
        {"apple", "", {"1:Apple pie"}}, // the current page only
        {"apple", "current", {"1:Apple pie"}},
        {"apple", "Three|two", {"3:Apples", "2:Apple juice"}},
        {"menu", "ALL", {"1:Menu", "2:Menu", "3:Menu"}}, // on each page, never page 0 itself
        {"PLUM", "all", {"2:Plum"}},
    };
    for (const Row& row : rows) {
        // The previous row may have ended on another page, which would change what the current
        // page means.
        pages.SetPageIndex(1);
        testing::internal::CaptureStdout();
        FindFirstText(Environment(), row.text, row.scope);
        std::vector<std::string> seen;
        // Ends at the first failed search. One more Find Next would begin again at the first page,
        // so the loop must not run past that point.
        while (Match() != "-") {
            seen.push_back(Match());
            FindNextText();
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(seen, row.matches) << row.text << " in " << row.scope;
    }
}

TEST_F(Find, AMissingPageInTheListEndsSilentlyWithLastError) {
    testing::internal::CaptureStdout();
    // Page One exists but holds no match, so the search has to go on to the name that is not a
    // page. Last error then carries that name in quotes.
    FindFirstText(Environment(), "zzz", "One|Nowhere|Two");
    EXPECT_EQ(Match(), "-");
    EXPECT_EQ(lastError, "\"Nowhere\"||This page does not exist.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no not-found box";
}

TEST_F(Find, ButtonsFollowTheEditAndTheSearchTextComesBackUpperCased) {
    testing::internal::CaptureStdout();
    FindFirstText(Environment(), "pear", "");
    testing::internal::GetCapturedStdout();
    TFindForm* form = FindForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->nextButton()->isEnabled());
    form->searchEdit()->clear();
    EXPECT_FALSE(form->findButton()->isEnabled());
    EXPECT_FALSE(form->nextButton()->isEnabled());
    // Preparing the form again restores the text last searched for, not the cleared edit, in the
    // upper case used for comparison.
    form->prepare(Environment(), "");
    EXPECT_EQ(form->searchEdit()->text(), "PEAR");
    EXPECT_EQ(form->searchEdit()->maxLength(), 45);
}

TEST_F(Find, HeadlessFindTakesTheAnswerAsTheText) {
    // Replaces the fixture's empty answer list; the answer stands for what a user would type
    // before pressing the first button.
    EnableHeadlessDialogs({"plum"});
    testing::internal::CaptureStdout();
    OpenFind(Environment(), "ALL");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Text: | First|Next|Close\n");
    EXPECT_EQ(Match(), "2:Plum");
    // The match is on page Two, so the search has also moved there from page One.
    EXPECT_EQ(pages.PageIndex(), 2);
}

TEST_F(Find, TextWindowSourcesFromPageAndObjectScriptsAreSearchedAfterTheObjects) {
    SourceWindows windows;
    windows.texts["NOTES.RTF"] = "a zebra and a zebra";
    windows.texts["HELP.RTF"] = "Zebras are striped";
    // A match in this source is not needed to reach more.rtf: its script is followed once the
    // source is exhausted. No text is given for more.rtf, so it is searched without result.
    windows.actions["NOTES.RTF"] = {
        "TextWindow \"More\" \"0\" \"0\" \"0\" \"0\" \"more.rtf\" \"\""};
    pages.Page(1)->Background()->setEnterAction(
        "SetVar \"[a]\" \"1\"\r\nTextWindow \"Notes\" \"10\" \"20\" \"300\" \"200\" "
        "\"notes.rtf\" \"wordwrap\"");
    // A button's script on page Two names another source, and the first again.
    objects::TQuarvelObj* plum = pages.Page(2)->Background()->findChild<objects::TQuarvelObj*>();
    ASSERT_NE(plum, nullptr);
    // The byte \xb6 separates the two actions inside one key value. The second names notes.rtf in
    // another case, which must count as the source already searched.
    plum->applyKey(pubdef::DecodeKeyLine(
        "OBJACTION=TextWindow \"Help\" \"-1\" \"-1\" \"0\" \"0\" \"help.rtf\" \"\""
        "\xb6TextWindow \"Again\" \"0\" \"0\" \"0\" \"0\" \"NOTES.RTF\" \"\""));
    FindEnvironment environment = Environment();
    environment.textWindows = &windows;

    testing::internal::CaptureStdout();
    FindFirstText(environment, "zebra", "ALL");
    TFindForm* form = FindForm();
    ASSERT_NE(form, nullptr);
    // Collects the first search and three Find Next calls; the last finds nothing and leaves an
    // empty source name.
    std::vector<std::string> matches{form->matchSource()};
    for (int i = 0; i < 3; ++i) {
        FindNextText();
        matches.push_back(form->matchSource());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Not found. | OK\n");
    // Twice in the enter action's source, then (page Two) in the button's.
    EXPECT_EQ(matches, (std::vector<std::string>{"NOTES.RTF", "NOTES.RTF", "HELP.RTF", ""}));
    // Title, size and wrapping come from the action that named the source first, so the second
    // match still opens "Notes" and not "Again".
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"Notes 300x200 notes.rtf wrapped at 2",
                                                       "Notes 300x200 notes.rtf wrapped at 14",
                                                       "Help 0x0 help.rtf at 0"}));
    // Pages are changed only for a match: page Two is shown for help.rtf, while page Three, which
    // has none, is not.
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // Each source once, in the order met: a source's own actions add more.
    EXPECT_EQ(windows.searched, (std::vector<std::string>{"NOTES.RTF", "NOTES.RTF", "NOTES.RTF",
                                                          "MORE.RTF", "HELP.RTF", "HELP.RTF"}));
    // The previous match's selection goes before each search.
    EXPECT_EQ(windows.cleared, (std::vector<std::string>{"NOTES.RTF", "NOTES.RTF", "HELP.RTF"}));
}

TEST_F(Find, WithoutTextWindowsTheScriptsAreScannedAndNothingElseMatches) {
    // The script names a source, but the environment has no `textWindows` to search it. The search
    // must pass over it and end with the usual not-found box.
    pages.Page(1)->Background()->setEnterAction(
        "TextWindow \"Notes\" \"0\" \"0\" \"0\" \"0\" \"notes.rtf\" \"\"");
    testing::internal::CaptureStdout();
    FindFirstText(Environment(), "zebra", "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Not found. | OK\n");
    EXPECT_EQ(Match(), "-");
}

} // namespace
} // namespace quarvel::dialogs
