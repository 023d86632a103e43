// Loads generated publications of 10,000 and 100,000 one-object pages into
// real pages and prints the time of the larger load as a ratio to the
// smaller one measured in the same run, and per page (1.0 is linear).
#include "pages/publication_assembler.h"
#include "pubdef/publication_loader.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>

using namespace quarvel;
using Clock = std::chrono::steady_clock;

namespace {

// The text starts with one MasterPage section and then adds one NewPage block with a single object
// for each page, numbered from 1. Lines end in CR LF. The size grows in step with pageCount, so
// ten times the pages means about ten times the text.
std::string Generate(int pageCount) {
    std::string text = "TITLE=Bench\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nMasterPage\r\n";
    for (int p = 1; p <= pageCount; ++p) {
        text += "NewPage=Page " + std::to_string(p) +
                "\r\nObjectType=5\r\nX=1\r\nY=1\r\nW=10\r\nH=10\r\n";
    }
    return text;
}

double LoadSeconds(int pageCount) {
    const std::string text = Generate(pageCount);
    pages::TQVPageList list;
    // The settings, language strings and page list are locals handed over by pointer, so they must
    // stay alive until the load returns.
    pubdef::PublicationSettings settings = pubdef::DefaultPublicationSettings(0);
    pubdef::LanguageStrings language;
    pages::PublicationTarget target;
    target.pages = &list;
    target.settings = &settings;
    target.language = &language;
    pubdef::MemoryTextSource source(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // The clock starts after the text has been generated, so building the string is not measured.
    const auto t0 = Clock::now();
    // The master page counts too, so 10,000 NewPage lines must give 10,001 pages. A short load
    // ends the program, because its time would make the ratio meaningless.
    if (!pages::LoadPublicationInto(source, target) || list.PageCount() != pageCount + 1) {
        std::fprintf(stderr, "the load of %d pages failed\n", pageCount);
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The start value is larger than a real load time, so the first run replaces it. The fastest
    // of three runs becomes the reference.
    double small = 1e9;
    for (int i = 0; i < 3; ++i) {
        small = std::min(small, LoadSeconds(10000));
    }
    const double large = LoadSeconds(100000);
    std::printf("10,000 one-object pages   %.0f ms (reference)\n", small * 1000);
    std::printf("100,000 one-object pages  %.0f ms = %.1f x the reference\n", large * 1000,
                large / small);
    // The large load has ten times the pages, hence the division by 10: 50 ms against 600 ms
    // prints 12.0 x above and 1.20 here.
    std::printf("per page                  %.2f x the reference's (1.0 is linear; target <= 5)\n",
                large / small / 10.0);
    return 0;
}
