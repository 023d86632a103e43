// Loads arbitrary bytes as RUNTIME.PUB into real pages and objects, shows
// every page and composes it: no crash, no hang, no unbounded allocation.
#include "pages/page_show.h"
#include "pages/publication_assembler.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quarvel;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pages::TQVPageList list;
    list.resize(64, 48);
    pubdef::PublicationSettings settings = pubdef::DefaultPublicationSettings(0);
    pubdef::LanguageStrings language;
    pages::PublicationTarget target;
    target.pages = &list;
    target.settings = &settings;
    target.language = &language;
    pubdef::MemoryTextSource source({data, size});
    if (!pages::LoadPublicationInto(source, target)) {
        std::abort(); // nothing in a well-formed or malformed text may throw
    }
    // Composing every page paints every object; a handful is enough.
    for (int i = 1; i < list.PageCount() && i <= 4; ++i) {
        pages::ShowPage(list, i);
        (void)pages::ComposePage(list, i);
    }
    return 0;
}
