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
#include <string>
#include <vector>

namespace quarvel::dialogs {
namespace {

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
        pages.SetPageIndex(1);
    }
    ~Find() override { CloseFind(); }

    void AddPage(const char* name, std::vector<const char*> captions) {
        pages::TQuarvelBackground* background =
            pages.AddPage(name, pages.PageCount())->CreateBackground();
        background->SetDisplayRect(QRect(0, 0, 200, 100));
        int y = 0;
        for (const char* caption : captions) {
            objects::TQuarvelObj* button =
                objects::CreateObject(objects::ObjectType::PushButton, background, nullptr);
            button->setName(caption);
            button->setGeometry(0, y, 80, 20);
            y += 25;
            button->applyKey(pubdef::DecodeKeyLine(std::string("TEXT=") + caption));
        }
    }
    FindEnvironment Environment() {
        FindEnvironment environment;
        environment.pages = &pages;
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
    EXPECT_EQ(changes, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Not found. | OK\n");
}

TEST_F(Find, ScopesLimitThePagesAndTheMasterPageComesFirst) {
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
        pages.SetPageIndex(1);
        testing::internal::CaptureStdout();
        FindFirstText(Environment(), row.text, row.scope);
        std::vector<std::string> seen;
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
    form->prepare(Environment(), "");
    EXPECT_EQ(form->searchEdit()->text(), "PEAR");
    EXPECT_EQ(form->searchEdit()->maxLength(), 45);
}

TEST_F(Find, HeadlessFindTakesTheAnswerAsTheText) {
    EnableHeadlessDialogs({"plum"});
    testing::internal::CaptureStdout();
    OpenFind(Environment(), "ALL");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "dialog: Find | Text: | First|Next|Close\n");
    EXPECT_EQ(Match(), "2:Plum");
    EXPECT_EQ(pages.PageIndex(), 2);
}

} // namespace
} // namespace quarvel::dialogs
