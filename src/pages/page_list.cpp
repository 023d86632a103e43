/*
 * Keeps a stack of equally sized child pages, swaps which one is visible, and lends page 0's
 * background to the page being shown. AddPage inserts hidden pages and keeps the current index on
 * the same page, while SetPageIndex performs the swap between its two callbacks. ShareMasterPage
 * works on the result of that swap: it reparents the master background into the new page's
 * background or back to page 0. Name lookups use a cache that an insertion before the end
 * invalidates and the next IndexOfName rebuilds.
 */
#include "pages/page_list.h"

#include "objects/colors.h"
#include "platform/codepage.h"

#include <QPainter>
#include <QResizeEvent>

namespace quarvel::pages {
TQVPage::TQVPage(QWidget* parent, std::string name) : QWidget(parent), name_(std::move(name)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

TQuarvelBackground* TQVPage::CreateBackground() {
    // A repeated call returns the existing background. The field is a QPointer, so a background
    // destroyed along with another parent reads as null here and is made anew.
    if (background_ == nullptr) {
        background_ = new TQuarvelBackground(this); // owned by the page
        background_->setGeometry(rect());
    }
    return background_;
}

void TQVPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A background lent to another page has its geometry in that parent's coordinates, so this
    // page leaves it alone.
    if (background_ != nullptr && background_->parentWidget() == this) {
        background_->setGeometry(rect());
    }
}

void TQVPageList::setObjectHost(objects::ObjectHost* host) {
    // objectHost() dereferences the pointer unchecked, so null is replaced by the do-nothing host.
    objectHost_ = host != nullptr ? host : &objects::NullObjectHost();
}

TQVPageList::TQVPageList(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TQVPage* TQVPageList::AddPage(const std::string& name, int index) {
    // An index equal to the count is valid and appends: with 3 pages, 0 to 3 are accepted.
    if (index < 0 || index > PageCount()) {
        throw EInvalidPageIndex();
    }
    auto* page = new TQVPage(this, name); // owned by the container
    page->setGeometry(0, 0, width(), height());
    page->hide();
    pages_.insert(pages_.begin() + index, page);
    // The page is already in the vector, so this test means it went last and no cached index has
    // shifted. try_emplace leaves an existing entry alone, so of two pages with the same name the
    // first is still found. Any other insertion moves later pages and makes the cache stale.
    if (index + 1 == PageCount() && byNameValid_) {
        byName_.try_emplace(platform::CurrentCodePage().upper(name), index);
    } else {
        byNameValid_ = false;
    }
    // Keeps the index on the same page: with page 1 current, inserting at 0 or 1 makes it 2. The
    // first page of an empty list is excluded, so it becomes current at index 0.
    if (index <= pageIndex_ && PageCount() > 1) {
        ++pageIndex_;
        nextPageIndex_ = pageIndex_;
    }
    return page;
}

TQVPage* TQVPageList::Page(int index) const {
    return IsValidIndex(index) ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int TQVPageList::IndexOfName(std::string_view name) const {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (!byNameValid_) {
        byName_.clear();
        for (int i = 0; i < PageCount(); ++i) {
            byName_.try_emplace(codePage.upper(pages_[static_cast<std::size_t>(i)]->Caption()), i);
        }
        byNameValid_ = true;
    }
    const auto found = byName_.find(codePage.upper(name));
    return found != byName_.end() ? found->second : -1;
}

void TQVPageList::Clear() {
    // A shared master background goes home first, so it is freed with page 0.
    if (TQVPage* master = Page(0); master != nullptr && master->Background() != nullptr &&
                                   master->Background()->parentWidget() != master) {
        master->Background()->setParent(master);
    }
    for (TQVPage* page : pages_) {
        page->hide();
        delete page;
    }
    pages_.clear();
    byName_.clear();
    byNameValid_ = true;
    // Back to 0 rather than -1: the next page added is then current but hidden, and
    // SetPageIndex(0) shows it without asking OnPageChange.
    pageIndex_ = 0;
    nextPageIndex_ = 0;
}

void TQVPageList::SetPageIndex(int value) {
    if (!IsValidIndex(value)) {
        throw EInvalidPageIndex();
    }
    if (value != pageIndex_) {
        // A request for another page made from inside OnPageChange is dropped. The flag is cleared
        // before OnPageChanged runs, so that callback may change the page again.
        if (changing_) {
            return;
        }
        changing_ = true;
        nextPageIndex_ = value;
        const int old = pageIndex_;
        // During this call PageIndex() is still the old page and NextPageIndex() the requested
        // one. A refusal puts the latter back before any widget is touched.
        if (old != -1 && OnPageChange && !OnPageChange(value)) {
            changing_ = false;
            nextPageIndex_ = pageIndex_;
            return;
        }
        // The new page is shown before the old one is hidden, so no step leaves the list without a
        // visible page.
        TQVPage* next = Page(value);
        next->show();
        next->raise();
        if (IsValidIndex(old) && old != value) {
            Page(old)->hide();
            ReleasePage(old);
        }
        pageIndex_ = value;
        update();
        changing_ = false;
        nextPageIndex_ = pageIndex_;
        if (old != -1 && OnPageChanged) {
            OnPageChanged(pageIndex_);
        }
    } else if (TQVPage* page = Page(value); page != nullptr && page->isHidden()) {
        // The first showing of the start page when it is the current index.
        page->show();
        page->raise();
    }
    nextPageIndex_ = pageIndex_;
}

void TQVPageList::BeginUpdate() {
    if (updateDepth_++ == 0) {
        setUpdatesEnabled(false);
    }
}

void TQVPageList::EndUpdate() {
    // Only the outermost pair switches redrawing. The test for a positive depth keeps an unmatched
    // EndUpdate from driving the counter below zero.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        setUpdatesEnabled(true);
        update();
    }
}

void TQVPageList::setColor(std::int32_t color) {
    if (color != color_) {
        color_ = color;
        update();
    }
}

void TQVPageList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), objects::ToQColor(color_));
}

void TQVPageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (TQVPage* page : pages_) {
        page->setGeometry(0, 0, width(), height());
        // Hidden pages get their resize event only when shown: fit the
        // background now so off-screen composition sees the right size.
        if (TQuarvelBackground* b = page->Background(); b != nullptr && b->parentWidget() == page) {
            b->setGeometry(0, 0, width(), height());
        }
    }
}

void ShareMasterPage(TQVPageList& pages, int newIndex) {
    TQVPage* masterPage = pages.Page(0);
    TQVPage* page = pages.Page(newIndex);
    if (masterPage == nullptr || page == nullptr || masterPage->Background() == nullptr ||
        page->Background() == nullptr) {
        return;
    }
    TQuarvelBackground* master = masterPage->Background();
    TQuarvelBackground* own = page->Background();
    if (newIndex > 0 && own->ShowMasterPage()) {
        if (master->parentWidget() != own) {
            // QWidget::setParent hides the widget, so show() must follow, and the geometry is set
            // again for the new parent.
            master->setParent(own);
            master->setGeometry(own->rect());
            master->show();
        }
        master->lower(); // behind the page's own objects
        // The master background lies over the page's own one and paints its whole area, so it has
        // to copy the page's look or that look would be covered.
        master->SetDisplayRect(own->displayRect());
        master->setBackgroundStyle(own->Style());
        master->setColor(own->Color());
        master->setGradientColor1(own->GradientColor1());
        master->setGradientColor2(own->GradientColor2());
        master->setGradientAngle(own->Angle());
        master->setWallpaperFile(own->WallpaperFile());
        master->setWallpaperStyle(own->Wallpaper());
    } else {
        if (master->parentWidget() != masterPage) {
            master->setParent(masterPage);
            master->setGeometry(masterPage->rect());
            master->show();
        }
        // The look borrowed from the last page is dropped here. Copied gradient and wallpaper
        // values stay set but have no effect while the style is solid.
        master->setBackgroundStyle(BackgroundStyle::pbSolid);
        master->setColor(objects::kWhite);
        master->lower();
    }
}

} // namespace quarvel::pages
