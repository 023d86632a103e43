#pragma once
// Showing a page without a transition: the page messages around the change,
// master page sharing, composing the page off screen and, after it is on the
// screen, OM_PAGESHOWN. Navigation with history, page actions and effects
// builds on this.

#include "pages/page_list.h"

#include <QImage>
#include <functional>

namespace quarvel::pages {

// Broadcasts an object message to a page's objects and then, when the page
// shows it, to the master page's objects.
void BroadcastToPage(TQVPageList& pages, int index, int messageId, int wParam = 0);

// Sends OM_PAGELEAVE to the old page, selects `index` (its OnPageChange may
// refuse: then false), shares the master page, sends OM_PAGEENTER, and once
// the page is shown OM_PAGESHOWN. `shown` runs between the showing and
// OM_PAGESHOWN (the snapshot hook).
bool ShowPage(TQVPageList& pages, int index, const std::function<void(int index)>& shown = {});

// The page area of page `index` as it looks now: its background with the
// master page's objects (when shown) and its own, composed off screen.
QImage ComposePage(TQVPageList& pages, int index);

} // namespace quarvel::pages
