#pragma once
// What the loader drives while it reads RUNTIME.PUB. The loader knows the
// syntax and the context rules (which key applies where); the builder owns
// the pages and objects it is told to create. The pages layer implements it
// with real pages and widgets; tests and the fuzz target use plain models.

#include "pubdef/key_line.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::pubdef {

// Names an object the builder created; 0 is "none".
using ObjectToken = std::uint32_t;

class PublicationBuilder {
public:
    virtual ~PublicationBuilder() = default;

    // Redrawing off for the load; back on (and a full repaint) at the end,
    // also after a failed load.
    virtual void beginLoad() {}
    virtual void endLoad(bool success) {}
    virtual void progress(int percent) {}

    // Publication and language keys, whatever the context.
    virtual void publicationKey(const KeyLine& line) = 0;

    // Page structure. Pages are appended; page 0 (the master page) exists
    // before the load starts.
    virtual int pageCount() const = 0;
    virtual bool pageNameUsed(std::string_view name) const = 0; // ignoring case
    virtual void selectMasterPage() = 0;
    virtual void addPage(const std::string& name) = 0; // appended, becomes current
    // The page being read is not the one shown: let it give up its window
    // resources.
    virtual void releaseCurrentPage() {}
    virtual void fixBackgroundTabOrder() = 0; // the current page's objects
    virtual void pageKey(const KeyLine& line) = 0;

    // Objects. `group` 0 puts the object on the current page's background.
    virtual ObjectToken createObject(int type, ObjectToken group) = 0;
    virtual void objectKey(ObjectToken object, const KeyLine& line) = 0;
    virtual void setBeingRead(ObjectToken object, bool beingRead) {}
    virtual void fixGroupTabOrder(ObjectToken group) = 0;

    // After a complete load: size window and pages for the page size and
    // take the title as caption.
    virtual void finishLoad(std::int32_t pageWidth, std::int32_t pageHeight) {}
    // An exception ended the load: show its message (the alert dialog). For
    // a read failure `ioErrorCode` is its Windows error code (shown by the
    // error-code text) and `message` a technical description; otherwise it
    // is 0 and `message` is the text to show.
    virtual void reportLoadError(const std::string& message, int ioErrorCode) {}
    // The load goes on without something the publication asked for (objects
    // past a page's bound): show `message` once.
    virtual void reportLoadWarning(const std::string& message) {}
    // Asked every few hundred lines: true ends the load at once, unfinished
    // and without an error (the run is being ended).
    virtual bool cancelled() { return false; }
};

} // namespace quarvel::pubdef
