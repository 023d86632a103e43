#pragma once
// The fake host plus a navigation that acts like the page layer: it asks the
// engine whether and how the change proceeds (AdmitPageChange), runs the old
// page's exit action and the new page's enter action, and calls `onPump` on
// every pump.

#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quarvel::engine::testing {

class ScriptHost : public FakeHost {
public:
    // Set by the test after the engine exists (navigation needs it).
    ScriptEngine* engine = nullptr;
    // The current page's exit action, run before a page change.
    std::string exitAction;
    // Each page's enter action, run when the page has been shown.
    std::map<int, std::string> enterActions;
    // Called on every pump (a test may run a nested script from here).
    std::function<void()> onPump;

    void pumpMessages(PumpMode mode) override {
        pumps.push_back(mode);
        if (onPump) {
            onPump();
        }
    }

    // Page index by title (pageTitles), the page layer's request rules.
    bool navigate(Navigation kind, std::string_view pageName) override {
        FakeHost::navigate(kind, pageName);
        int target = -1;
        if (kind == Navigation::GotoPage) {
            for (int i = 1; i < static_cast<int>(pageTitles.size()); ++i) {
                if (pageTitles[i] == pageName) {
                    target = i;
                }
            }
            if (target < 1) {
                return false;
            }
        } else if (kind == Navigation::NextPage &&
                   currentPage + 1 < static_cast<int>(pageTitles.size())) {
            target = currentPage + 1;
        }
        if (target < 1 || engine->AdmitPageChange(target, currentPage, pageChangeAction) ==
                              PageChangeTiming::Ignore) {
            return true;
        }
        if (!exitAction.empty()) {
            engine->RunActionScript(exitAction, true, false, target, "", "ExitAction");
        } else {
            showPage(target);
        }
        return true;
    }
    void showPage(int index) override {
        FakeHost::showPage(index);
        currentPage = index;
        if (auto it = enterActions.find(index); it != enterActions.end()) {
            engine->RunActionScript(it->second, false, false, -1, "", "EnterAction");
        }
    }
};

} // namespace quarvel::engine::testing
