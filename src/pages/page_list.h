#pragma once
// `TQVPageList`: the main window's page area, a stack of pages of which one
// is shown. Page 0 is the master page; pages 1 to N follow in definition
// order. `TQVPage` is a plain control captioned with the page's name whose
// only child is the page's background.

#include "objects/object_host.h"
#include "pages/quarvel_background.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvel::pages {

// "Invalid page index."
class EInvalidPageIndex : public std::out_of_range {
public:
    EInvalidPageIndex() : std::out_of_range("Invalid page index.") {}
};

class TQVPage : public QWidget {
public:
    TQVPage(QWidget* parent, std::string name);
    const std::string& Caption() const { return name_; }
    TQuarvelBackground* Background() const { return background_; }
    // Creates the page's background (aligned to fill the page).
    TQuarvelBackground* CreateBackground();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string name_;
    // The master page's background may live in another page's background
    // (sharing) and go with it: the pointer must notice.
    QPointer<TQuarvelBackground> background_;
};

class TQVPageList : public QWidget {
public:
    explicit TQVPageList(QWidget* parent = nullptr);

    // Inserts a hidden page at `index` (0 … count); throws EInvalidPageIndex.
    TQVPage* AddPage(const std::string& name, int index);
    TQVPage* Page(int index) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < PageCount(); }
    // First page whose caption equals `name` ignoring case, or -1.
    int IndexOfName(std::string_view name) const;
    void Clear();

    int PageIndex() const { return pageIndex_; }
    int NextPageIndex() const { return nextPageIndex_; }
    // Shows page `value`; OnPageChange may refuse. Throws EInvalidPageIndex
    // for an invalid value.
    void SetPageIndex(int value);

    // Widgets hold no scarce window resources here, so releasing a page
    // keeps it as it is; the flag is kept for the commands that read it.
    bool ConserveResources() const { return conserveResources_; }
    void SetConserveResources(bool conserve) { conserveResources_ = conserve; }
    void ReleasePage(int index) {}

    void BeginUpdate();
    void EndUpdate();

    std::int32_t Color() const { return color_; }
    void setColor(std::int32_t color);

    // What the objects of every page reach the running program through;
    // the do-nothing host until one is set. The caller keeps it alive while
    // it is set.
    objects::ObjectHost& objectHost() const { return *objectHost_; }
    void setObjectHost(objects::ObjectHost* host);

    // Before a change; return false to refuse it.
    std::function<bool(int index)> OnPageChange;
    // After a change.
    std::function<void(int index)> OnPageChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<TQVPage*> pages_; // owned through the parent tree
    // Upper-cased caption -> first page of that name, so that looking a name
    // up (every page added asks whether its name is taken) stays constant
    // time; rebuilt after a page is inserted before the end.
    mutable std::unordered_map<std::string, int> byName_;
    mutable bool byNameValid_ = true;
    int pageIndex_ = 0;
    int nextPageIndex_ = 0;
    bool conserveResources_ = true;
    bool changing_ = false;
    int updateDepth_ = 0;
    std::int32_t color_ = 0;
    objects::ObjectHost* objectHost_ = &objects::NullObjectHost();
};

// Master page sharing, run on every page change once the new page is
// current: on a page that shows it, the master background becomes the
// backmost child of the page's background and takes the page's look; else
// it goes back to page 0, solid white.
void ShareMasterPage(TQVPageList& pages, int newIndex);

} // namespace quarvel::pages
