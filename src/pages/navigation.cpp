/*
 * Turns navigation commands into page switches and runs the publication's scripts around them. A
 * command passes from Navigate through RequestPageChange and ChangePage to ShowPage, and each
 * stage may end the change early. Scripts run along the way can close the window, so pagesGone is
 * tested again after them before the page list is used further. ShowPage records the history that
 * ReturnToPage in Navigate takes entries back from.
 */
#include "pages/navigation.h"

#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/object_messages.h"
#include "objects/quarvel_obj.h"
#include "objects/tab_order.h"
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "pages/transitions.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"

#include <cstdio>
#include <exception>
#include <string>

namespace quarvel::pages {
namespace {

constexpr std::string_view kPageChangeName = "PageChangeName";

// A failure a page change goes on after, said on standard error with what
// was raised (called from inside a catch block).
void ReportCaught(const std::string& during) {
    // Rethrows the exception being handled, so its type can be sorted out here for several
    // callers. With no exception active, the bare throw would terminate the program.
    try {
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarvel: %s failed: %s\n", during.c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "quarvel: %s failed with an exception of unknown type\n",
                     during.c_str());
    }
}

void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

} // namespace

// guard_ watches the same list that pages_ refers to. The reference cannot show that the list was
// deleted, but the QPointer turns null.
PageNavigator::PageNavigator(TQVPageList& pages, engine::ScriptEngine& engine)
    : pages_(pages), guard_(&pages), engine_(engine) {}

int PageNavigator::CurrentPage() const {
    return pagesGone() ? -1 : pages_.PageIndex();
}

// Index 0 is the master page and no valid target: with 5 pages in the list, 1 to 4 are accepted.
bool PageNavigator::validTarget(int index) const {
    return !pagesGone() && index >= 1 && index < pages_.PageCount();
}

bool PageNavigator::Navigate(engine::Navigation kind, std::string_view pageName) {
    // Answers true because false would be taken as a script error about the page name.
    if (pagesGone()) {
        return true;
    }
    const int current = CurrentPage();
    // With just the master page in the list this is 0, and the first, last and next commands do
    // nothing.
    const int last = pages_.PageCount() - 1;
    switch (kind) {
    case engine::Navigation::GotoPage: {
        const int index = pages_.IndexOfName(pageName);
        if (index < 1) {
            return false;
        }
        RequestPageChange(index);
        return true;
    }
    case engine::Navigation::FirstPage:
        if (last >= 1 && current != 1) {
            RequestPageChange(1);
        }
        return true;
    case engine::Navigation::LastPage:
        if (last >= 1 && current != last) {
            RequestPageChange(last);
        }
        return true;
    case engine::Navigation::PrevPage:
        if (current > 1) {
            RequestPageChange(current - 1);
        }
        return true;
    case engine::Navigation::NextPage:
        // There is no wrap-around: with 5 pages, page 4 is the last and the command leaves it
        // shown. The lower bound also excludes the master page and the -1 of a deleted list.
        if (current >= 1 && current < last) {
            RequestPageChange(current + 1);
        }
        return true;
    case engine::Navigation::ReturnToPage:
        if (history_.empty()) {
            return true;
        }
        // Recording is off for this call. Otherwise ShowPage would append the page being left, and
        // repeated returns would swing between two pages.
        historyEnabled_ = false;
        RequestPageChange(history_.back());
        // The entry goes only if its page was really reached, so a cancelled change keeps it. With
        // history 1, 2 and page 3 shown, arriving at 2 leaves just 1. The history is tested again
        // because scripts may have run in between.
        if (!history_.empty() && CurrentPage() == history_.back()) {
            history_.pop_back();
        }
        historyEnabled_ = true;
        return true;
    }
    return true;
}

void PageNavigator::RequestPageChange(int index) {
    // The engine decides from the target, the page shown and whether a PageChangeAction exists.
    // Ignore drops the request here, and any other answer goes on to ChangePage.
    if (engine_.AdmitPageChange(index, CurrentPage(), !pageChangeAction_.empty()) ==
        engine::PageChangeTiming::Ignore) {
        return;
    }
    ChangePage(index);
}

void PageNavigator::ChangePage(int index) {
    if (!validTarget(index)) {
        return;
    }
    int target = index;
    if (!pageChangeAction_.empty()) {
        engine::VariableStore& variables = engine_.variables();
        // The script finds the target's caption in this variable and may overwrite it. Whatever is
        // read back afterwards names the page to show, so an untouched value goes through the same
        // lookup as a redirect.
        variables.SetVariable(kPageChangeName, pages_.Page(index)->Caption());
        engine_.RunActionScript(pageChangeAction_, true, false, -1, {}, "PageChangeAction");
        const std::string redirected = variables.GetVariable(kPageChangeName);
        // Removed before the early returns below, so a cancelled change does not leave the
        // variable behind.
        variables.removeSilently(kPageChangeName);
        // An empty name cancels the change without an error. The deleted-list test has to come
        // before the lookup, which uses pages_.
        if (redirected.empty() || engine_.AbortScripts() || pagesGone()) {
            return;
        }
        target = pages_.IndexOfName(redirected);
        if (target < 1) {
            engine_.SetLastError(platform::Message(platform::msg::PageDoesNotExist));
            return;
        }
    }
    // Read after PageChangeAction, so the exit action is taken from the page shown at this point.
    // The master page has none run for it.
    const int current = CurrentPage();
    TQVPage* page = pages_.Page(current);
    const std::string exitAction = current >= 1 && page != nullptr && page->Background() != nullptr
                                       ? page->Background()->ExitAction()
                                       : std::string();
    if (!exitAction.empty()) {
        // The engine shows `target` when this script ends.
        engine_.RunActionScript(exitAction, true, false, target, {}, "ExitAction");
        return;
    }
    ShowPage(target);
}

std::string PageNavigator::effectOf(int index) const {
    TQVPage* page = pages_.Page(index);
    return page != nullptr && page->Background() != nullptr ? page->Background()->Effect()
                                                            : std::string();
}

void PageNavigator::selectPage(int index) {
    const int old = pages_.PageIndex();
    TQVPage* page = pages_.Page(index);
    // A page that is current but still hidden goes on, so that it gets its master page and
    // OM_PAGEENTER.
    if (old == index && page != nullptr && !page->isHidden()) {
        return; // already selected (the start page at the first paint)
    }
    // No leave message goes out when the same page is selected again or when the master page was
    // current.
    if (old != index && old > 0) {
        BroadcastToPage(pages_, old, objects::OM_PAGELEAVE);
    }
    pages_.SetPageIndex(index);
    // If the list did not take the index, the enter message must not be sent for a page that is
    // not selected.
    if (pages_.PageIndex() != index) {
        return;
    }
    ShareMasterPage(pages_, index);
    BroadcastToPage(pages_, index, objects::OM_PAGEENTER);
}

void PageNavigator::composeAndPresent(int index) {
    if (!hooks_.windowVisible || !hooks_.windowVisible()) {
        return;
    }
    // Stays false for a plain copy, an absent hook, a null picture or a transition that was not
    // played. All of these end in the repaint below, so the new page still appears.
    bool played = false;
    try {
        TQVPage* page = pages_.Page(index);
        TQuarvelBackground* background = page != nullptr ? page->Background() : nullptr;
        // A plain copy is the page's own repaint: nothing to compose.
        if (background != nullptr && hooks_.present && !IsPlainCopy(background->Effect())) {
            const QImage picture = ComposePage(pages_, index);
            played = !picture.isNull() &&
                     hooks_.present(picture, background->Effect(), background->EffectSpeed());
        }
    } catch (...) {
        ReportCaught("composing the transition of page " + std::to_string(index));
        played = false; // drawing errors never stop a page change
    }
    if (!played) {
        pages_.repaint();
    }
}

void PageNavigator::focusFirstControl(int index) {
    TQVPage* page = pages_.Page(index);
    if (page == nullptr || page->Background() == nullptr) {
        return;
    }
    const std::vector<objects::TQuarvelObj*> order = objects::TabOrderSequence(page->Background());
    if (!order.empty()) {
        order.front()->setFocus(Qt::TabFocusReason);
    }
}

void PageNavigator::ShowPage(int index) {
    if (pagesGone() || !pages_.IsValidIndex(index)) {
        return;
    }
    // Sent before the switch, while CurrentPage still gives the old page. Showing the current page
    // again sends nothing.
    if (index != CurrentPage() && hooks_.plugInEvent) {
        hooks_.plugInEvent(kPlugInEventPageChange, index);
    }
    {
        // The enclosing block ends the wait cursor's life before the startup and enter scripts
        // run.
        const platform::WaitCursor busy; // while the page changes
        try {
            // The history records the page being left (the start page itself
            // when it is shown first), so its last entry is where
            // ReturnToPage goes back to. The master page is never recorded.
            if (historyEnabled_ && CurrentPage() >= 1) {
                // Dropping the oldest entry first keeps the length within the limit: with 25
                // entries stored, the next page pushes out the first.
                if (static_cast<int>(history_.size()) >= kHistoryLimit) {
                    history_.pop_front();
                }
                history_.push_back(CurrentPage());
            }
            Call(hooks_.suspendAnimations);
            // Has to come before selectPage, since afterwards the old page is no longer the one
            // selected.
            if (hooks_.windowVisible && hooks_.windowVisible() && hooks_.aboutToSwitch) {
                hooks_.aboutToSwitch(!IsPlainCopy(effectOf(index)));
            }
            selectPage(index);
            composeAndPresent(index);
            if (hooks_.pageShown) {
                hooks_.pageShown(index);
            }
            BroadcastToPage(pages_, index, objects::OM_PAGESHOWN, 0);
            focusFirstControl(index);
        } catch (...) {
            // What follows runs whatever the switch raised.
            ReportCaught("showing page " + std::to_string(index));
        }
        // Stands outside the try block, so suspended animations resume even when the switch failed
        // halfway.
        Call(hooks_.resumeAnimations);
    }
    if (!startupDone_ && !startupAction_.empty()) {
        // Set before the script starts, so a page change made by the script itself re-enters
        // ShowPage without starting StartupAction again.
        startupDone_ = true;
        engine_.RunActionScript(startupAction_, false, false, -1, {}, "StartupAction");
        if (pagesGone()) {
            return;
        }
    }
    // StartupAction may have moved to another page, or the switch may have failed. The enter
    // action belongs to `index` and runs only while that page is current.
    if (CurrentPage() == index) {
        TQVPage* page = pages_.Page(index);
        if (page != nullptr && page->Background() != nullptr &&
            !page->Background()->EnterAction().empty()) {
            // A copy: the script may replace the page's actions.
            const std::string enterAction = page->Background()->EnterAction();
            engine_.RunActionScript(enterAction, false, false, -1, {}, "EnterAction");
            if (pagesGone()) {
                return;
            }
        }
    }
    Call(hooks_.restartIdleTimer);
}

} // namespace quarvel::pages
