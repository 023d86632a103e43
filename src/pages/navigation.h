#pragma once
// Page navigation: every page change of the running publication goes
// through `ChangePage` (the publication's PageChangeAction, which may
// redirect or cancel the change, and the old page's ExitAction, after which
// the switch happens) and `ShowPage` (the switch itself: history, page
// messages, the page composed off screen and revealed with its transition,
// StartupAction once, the new page's EnterAction).
//
// The navigation commands of scripts reach `Navigate` through the engine's
// host; `RequestPageChange` decides whether the scripts a change starts run
// inside the running script or are queued behind it.

#include "engine/host.h"

#include <QImage>
#include <QPointer>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace quarvel::engine {
class ScriptEngine;
}

namespace quarvel::pages {

class TQVPageList;

// Plug-in event number of a page change.
inline constexpr int kPlugInEventPageChange = 6;
// The history keeps this many page indexes, oldest first.
inline constexpr int kHistoryLimit = 25;

// What the surrounding window provides; every hook may stay empty.
struct NavigationHooks {
    // True when the window is visible, so the new page is composed and
    // revealed with its effect.
    std::function<bool()> windowVisible;
    // Just before every switch while the window shows, the old page still
    // on the screen; `effect` tells whether the new page plays a transition
    // (which starts from the old page's picture).
    std::function<void(bool effect)> aboutToSwitch;
    // Plays the transition of the composed page (`picture`, the size of the
    // page area) onto the window; false when it could not be played (the
    // window is then repainted at once).
    std::function<bool(const QImage& picture, const std::string& effect, int speed)> present;
    // After the new page is on the screen, before OM_PAGESHOWN (--snapshot).
    std::function<void(int index)> pageShown;
    // Plug-in notification (event, argument); a no-op until plug-ins exist.
    std::function<void(int event, int argument)> plugInEvent;
    // Animation players around the switch; no-ops until they exist.
    std::function<void()> suspendAnimations;
    std::function<void()> resumeAnimations;
    std::function<void()> restartIdleTimer;
};

class PageNavigator {
public:
    PageNavigator(TQVPageList& pages, engine::ScriptEngine& engine);

    void setPageChangeAction(std::string action) { pageChangeAction_ = std::move(action); }
    void setStartupAction(std::string action) { startupAction_ = std::move(action); }
    NavigationHooks& hooks() { return hooks_; }

    // The page shown now; 0 (the master page) before the first change.
    int CurrentPage() const;

    // A navigation command of the running script. False only for GotoPage
    // to a name no page has (or to the master page): the engine then stops
    // the scripts with a script error.
    bool Navigate(engine::Navigation kind, std::string_view pageName);
    // A change asked for by a running script.
    void RequestPageChange(int index);
    // A change from any source: PageChangeAction, then the old page's
    // ExitAction, then the switch.
    void ChangePage(int index);
    // The switch itself. Nothing happens for an invalid index.
    void ShowPage(int index);

    // Oldest first.
    const std::deque<int>& History() const { return history_; }
    bool StartupActionDone() const { return startupDone_; }

private:
    // The page list went away while a script ran (the window closed).
    bool pagesGone() const { return guard_.isNull(); }
    bool validTarget(int index) const;
    void selectPage(int index);
    std::string effectOf(int index) const;
    void composeAndPresent(int index);
    void focusFirstControl(int index);

    TQVPageList& pages_;
    QPointer<TQVPageList> guard_;
    engine::ScriptEngine& engine_;
    NavigationHooks hooks_;
    std::string pageChangeAction_;
    std::string startupAction_;
    std::deque<int> history_;
    bool historyEnabled_ = true;
    bool startupDone_ = false;
};

} // namespace quarvel::pages
