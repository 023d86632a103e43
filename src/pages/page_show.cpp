/*
 * Changes the visible page and tells the objects on both pages about it in a fixed order, and can
 * also draw a page into an image. The leave message goes out while the old page is still current.
 * The enter message waits until the new page is selected and the master background is in place,
 * and the shown message follows the caller's hook.
 */
#include "pages/page_show.h"

#include "objects/object_messages.h"

#include <QPainter>

namespace quarvel::pages {

void BroadcastToPage(TQVPageList& pages, int index, int messageId, int wParam) {
    TQVPage* page = pages.Page(index);
    if (page == nullptr || page->Background() == nullptr) {
        return;
    }
    objects::ObjectMessage message;
    message.id = messageId;
    message.wParam = wParam;
    objects::BroadcastObjectMessage(page->Background(), message);
    TQVPage* master = pages.Page(0);
    // Page 0 keeps its pointer to the master background even while that is parented elsewhere, so
    // it is reached through page 0.
    if (index > 0 && page->Background()->ShowMasterPage() && master != nullptr &&
        master->Background() != nullptr) {
        objects::BroadcastObjectMessage(master->Background(), message);
    }
}

bool ShowPage(TQVPageList& pages, int index, const std::function<void(int)>& shown) {
    if (!pages.IsValidIndex(index)) {
        throw EInvalidPageIndex();
    }
    const int old = pages.PageIndex();
    if (old == index && !pages.Page(index)->isHidden()) {
        return true; // already shown: nothing happens
    }
    if (old != index && old > 0) {
        BroadcastToPage(pages, old, objects::OM_PAGELEAVE);
    }
    pages.SetPageIndex(index);
    // SetPageIndex returns nothing, so a refusal is visible only as an unchanged index.
    if (pages.PageIndex() != index) {
        return false;
    }
    ShareMasterPage(pages, index);
    BroadcastToPage(pages, index, objects::OM_PAGEENTER);
    if (shown) {
        shown(index);
    }
    BroadcastToPage(pages, index, objects::OM_PAGESHOWN, 0);
    return true;
}

QImage ComposePage(TQVPageList& pages, int index) {
    TQVPage* page = pages.Page(index);
    if (page == nullptr || page->Background() == nullptr) {
        return {};
    }
    TQuarvelBackground* background = page->Background();
    const QRect area = background->displayRect().intersected(background->rect());
    constexpr int kMaxSide = 16384; // as pictures: larger pages are not composed
    if (area.width() > kMaxSide || area.height() > kMaxSide) {
        return {};
    }
    // A null image cannot be painted on, so an empty area yields one pixel.
    QImage image(area.size().isEmpty() ? QSize(1, 1) : area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Moves the area's corner to the image origin: an area starting at (80, 60) is drawn with
    // offsets -80 and -60.
    background->PaintCopy(painter, -area.left(), -area.top());
    return image;
}

} // namespace quarvel::pages
