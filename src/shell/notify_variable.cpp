/*
 * Broadcasts one variable-changed message to the current page's background and then, if that page
 * shows it, to the master page's; without a current background nothing is sent.
 */
#include "shell/notify_variable.h"

#include "objects/object_messages.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"

namespace quarvel::shell {

void NotifyVariable(pages::TQVPageList& pages, std::string_view bracketedName,
                    const std::string* value) {
    const int index = pages.PageIndex();
    pages::TQVPage* page = pages.Page(index);
    if (page == nullptr || page->Background() == nullptr) {
        return;
    }
    objects::ObjectMessage message;
    message.id = objects::OM_VARIABLECHANGED;
    message.variableName = bracketedName;
    message.value = value;
    objects::BroadcastObjectMessage(page->Background(), message);
    pages::TQVPage* master = pages.Page(0);
    // Page 0 is the master itself: with index 0 the first broadcast has already reached it, and a
    // second would repeat the message.
    if (index > 0 && page->Background()->ShowMasterPage() && master != nullptr &&
        master->Background() != nullptr) {
        objects::BroadcastObjectMessage(master->Background(), message);
    }
}

} // namespace quarvel::shell
