#pragma once
// Builds a running publication from RUNTIME.PUB: pages with their
// backgrounds in a TQVPageList, objects on them with their events wired to
// the main window, and the publication settings and language strings.
//
// The main window calls it once per publication (after creating page 0):
//
//   PublicationTarget target{pageList, &eventSink, &settings, &language, runMode};
//   target.progress = [&](int p) { splash.setProgress(p); };
//   target.showError = [&](const std::string& text) { AlertBox(text); };
//   target.sizeWindow = [&](int w, int h) { SizeWindow(w, h); };
//   bool ok = LoadPublicationInto(source, target);   // false: message 236, code 100

#include "objects/object_events.h"
#include "pages/page_list.h"
#include "pubdef/language_strings.h"
#include "pubdef/publication_settings.h"
#include "pubdef/text_source.h"

namespace quarvel::container {
class Archive;
}

#include <functional>
#include <string>

namespace quarvel::pages {

struct PublicationTarget {
    TQVPageList* pages = nullptr;               // holds page 0 already (or is empty)
    objects::ObjectEventSink* events = nullptr; // the seven handlers; may be null
    pubdef::PublicationSettings* settings = nullptr;
    pubdef::LanguageStrings* language = nullptr;
    int runMode = 0;
    // True while another publication is loaded in place of the running one:
    // the container's redrawing is then left alone.
    bool switchingPublication = false;
    // Set by the load: a PAGEPALETTE= key was read (else the default palette
    // is in use).
    bool usesPagePalettes = false;

    // Asked while the load runs: true ends it unfinished (the run is being
    // ended); `loadCancelled` then tells the caller.
    std::function<bool()> cancelled;
    bool loadCancelled = false;

    std::function<void(int percent)> progress;
    // Shows a load error (the alert dialog). `ioErrorCode` is non-zero for a
    // read failure: show its error-code text then.
    std::function<void(const std::string& message, int ioErrorCode)> showError;
    // `SizeWindow`: size window and pages for the page size; also where the
    // caption takes the title.
    std::function<void(int pageWidth, int pageHeight)> sizeWindow;
};

// Creates page 0 with its background when the container is empty.
TQVPage* EnsureMasterPage(TQVPageList& pages);

// `LoadPublication`: false when an exception ended the load (the error has
// been shown through `showError`).
bool LoadPublicationInto(pubdef::TextSource& source, PublicationTarget& target);

// `LoadPublication` of the entry `name` (RUNTIME.PUB) of `archive`: a stored
// entry is read in chunks straight from the archive's file, a compressed one
// is inflated into memory first. Returns 0, or 100 when the entry is missing,
// cannot be read or an exception ended the load (start-up then shows message
// 236 with that code).
int LoadPublicationFromArchive(const container::Archive& archive, std::string_view name,
                               PublicationTarget& target);

} // namespace quarvel::pages
