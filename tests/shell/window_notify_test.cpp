// NotifyVariable reaches the current page's objects and, when the page shows
// it, the master page's; other pages hear nothing.

#include "gui_app.h"
#include "objects/quarvel_obj.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "shell/notify_variable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quarvel;

// Records each variable change it hears under its page's label, so one shared list shows both who
// was told and in which order.
class Listener : public objects::TQuarvelObj {
public:
    // Keeps a reference to the list, which must therefore outlive the listener.
    Listener(QWidget* parent, std::string label, std::vector<std::string>& heard)
        : TQuarvelObj(parent), label_(std::move(label)), heard_(heard) {}
    int objectMessage(const objects::ObjectMessage& message) override {
        if (message.id == objects::OM_VARIABLECHANGED) {
            heard_.push_back(label_ + " " + std::string(message.variableName));
        }
        return 0;
    }

private:
    std::string label_;
    std::vector<std::string>& heard_;
};

TEST(NotifyVariable, CurrentPageThenTheMasterPageWhenShown) {
    test::GuiApp();
    // Declared before the page list, so it is destroyed after the pages that the listeners belong
    // to.
    std::vector<std::string> heard;
    pages::TQVPageList list;
    const char* names[] = {"Master", "WithMaster", "Alone"};
    for (int index = 0; index < 3; ++index) {
        pages::TQVPage* page = list.AddPage(names[index], index);
        pages::TQuarvelBackground* background = page->CreateBackground();
        // The background becomes the listener's parent and owns it.
        new Listener(background, names[index], heard);
    }
    // Page 0 is the master page. Only page 2 is told not to show it, so page 1 keeps the default.
    list.Page(2)->Background()->setShowMasterPage(false);

    struct Case {
        int page;
        std::vector<std::string> heard;
    };
    // With the master page itself current, its listener must hear the change once, not twice.
    const Case cases[] = {
        {1, {"WithMaster [TIME]", "Master [TIME]"}},
        {2, {"Alone [TIME]"}},
        {0, {"Master [TIME]"}},
    };
    for (const Case& c : cases) {
        heard.clear();
        list.SetPageIndex(c.page);
        shell::NotifyVariable(list, "[TIME]");
        EXPECT_EQ(heard, c.heard) << c.page;
    }
}

} // namespace
