#pragma once
// The fake host plus what the runner and the program-control commands
// reach: the pointer, waits, closing, notes, and a navigation that behaves
// like the page layer (a pending page makes it a no-op, a change at the end
// of a script defers the next one, the old page's exit action runs).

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

    std::optional<std::pair<int, int>> pointer;
    std::vector<std::pair<int, int>> pointerMoves;
    std::vector<int> waits;
    std::vector<int> suspendedDelays;
    int closes = 0;
    int inputDiscards = 0;
    int clicks = 0;
    std::vector<std::string> notices;
    std::map<std::string, std::string> settings;
    std::vector<std::pair<std::string, std::string>> helpOpened;

    std::string languageString(int id) override {
        return id == 802 ? "Yes" : id == 803 ? "No" : "L" + std::to_string(id);
    }
    std::string publicationSetting(std::string_view key) override {
        auto it = settings.find(std::string(key));
        return it == settings.end() ? std::string() : it->second;
    }
    void closeMainWindow() override { ++closes; }
    void delaySuspended(int milliseconds) override { suspendedDelays.push_back(milliseconds); }
    void waitWithoutMessages(int milliseconds) override { waits.push_back(milliseconds); }
    void discardInput() override { ++inputDiscards; }
    std::optional<std::pair<int, int>> pointerPosition() override { return pointer; }
    void setPointerPosition(int x, int y) override {
        pointer = {x, y};
        pointerMoves.emplace_back(x, y);
    }
    void clickAtPointer() override { ++clicks; }
    std::optional<std::string> extractEmbeddedFile(std::string_view name) override {
        auto it = embedded.find(std::string(name));
        if (it == embedded.end())
            return std::nullopt;
        return "Z:\\tmp\\extract\\" + it->second;
    }
    void openHelp(std::string_view file, std::string_view topic) override {
        helpOpened.emplace_back(file, topic);
    }
    void notice(std::string_view text) override { notices.emplace_back(text); }

    void pumpMessages(PumpMode mode) override {
        pumps.push_back(mode);
        if (onPump)
            onPump();
    }

    // Page index by title (pageTitles), the page layer's request rules.
    bool navigate(Navigation kind, std::string_view pageName) override {
        FakeHost::navigate(kind, pageName);
        int target = -1;
        if (kind == Navigation::GotoPage) {
            for (int i = 1; i < static_cast<int>(pageTitles.size()); ++i) {
                if (pageTitles[i] == pageName)
                    target = i;
            }
            if (target < 1)
                return false;
        } else if (kind == Navigation::NextPage &&
                   currentPage + 1 < static_cast<int>(pageTitles.size())) {
            target = currentPage + 1;
        }
        if (target < 1 || engine->AdmitPageChange(target, currentPage, pageChangeAction) ==
                              PageChangeTiming::Ignore)
            return true;
        if (!exitAction.empty())
            engine->RunActionScript(exitAction, true, false, target, "", "ExitAction");
        else
            showPage(target);
        return true;
    }
    void showPage(int index) override {
        FakeHost::showPage(index);
        currentPage = index;
        if (auto it = enterActions.find(index); it != enterActions.end())
            engine->RunActionScript(it->second, false, false, -1, "", "EnterAction");
    }
};

} // namespace quarvel::engine::testing
