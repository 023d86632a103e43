#pragma once
// The pages and their objects: which page is shown, page changes, and the
// notices objects get when a variable changes.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

// The page-change commands, handed to the host's navigation.
enum class Navigation { GotoPage, PrevPage, NextPage, FirstPage, LastPage, ReturnToPage };

class Pages {
public:
    // The index of the page being shown or being changed to (the page
    // list's next-page index), -1 when there are no pages; 0 is the master
    // page.
    virtual int nextPageIndex() = 0;
    virtual int currentPageIndex() = 0;
    virtual std::string pageTitle(int index) = 0;
    // A page change by command; `pageName` only for GotoPage. Returns false
    // when the page does not exist (the engine then stops the scripts with a
    // script error). Whether and how the change proceeds while scripts run
    // is the engine's answer (ScriptEngine::AdmitPageChange).
    virtual bool navigate(Navigation kind, std::string_view pageName) = 0;
    // The plain page change that runs the new page's enter action.
    virtual void showPage(int index) = 0;
    // ArticleJumpTo: the article object `name` (looked up as object commands
    // look objects up) jumps to its bookmark, after a page change to its
    // page when that is another page than the master page and the current
    // one. False when no object has that name; an object of another class
    // does nothing.
    virtual bool articleJumpTo(std::string_view name, std::string_view bookmark) = 0;

    // Tells the objects of all pages and the floating windows that a
    // variable changed. `bracketedName` is upper-case with its brackets
    // ("[COUNT]"); without a value the objects read the variable themselves.
    virtual void notifyVariableChanged(std::string_view bracketedName,
                                       const std::optional<std::string>& value) = 0;
    // Whether anything could act on a change of the variable `name` (as
    // written, any case, without brackets). A host that knows no object
    // listens answers false, and the engine then builds no notice at all.
    virtual bool watchesVariable(std::string_view name) = 0;

protected:
    ~Pages() = default;
};

} // namespace quarvel::engine
