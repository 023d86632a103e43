// Loads a generated publication of 200 pages x 100 objects from a deflated
// entry into real pages and shows page 1. Prints the load time as a ratio to
// inflating the same entry alone (measured in the same run), the time until
// page 1 is composed, and resident memory per object.
#include "pages/page_show.h"
#include "pages/publication_assembler.h"
#include "pubdef/publication_loader.h"
#include "pubdef/publication_model.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

using namespace quarvel;
using Clock = std::chrono::steady_clock;

namespace {

// A small generator so that names, positions and colours vary as an
// author's would (text that compresses like a real definition).
struct Random {
    // A fixed start makes the generated publication repeatable, so load times can be compared
    // between runs.
    std::uint32_t state = 12345;
    int next(int below) {
        // Unsigned overflow wraps by definition. The next line drops the low 8 bits, which repeat
        // soonest in such a generator, and takes the remainder: the result lies between 0 and
        // below - 1, and below must be positive.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
    }
};

std::string Generate(int pageCount, int objectsPerPage) {
    Random random;
    // Shapes, buttons, texts, pictures, inputs and groups in turn.
    const int types[] = {5, 6, 17, 7, 3, 8, 4, 9, 12, 20};
    // The publication's own settings come first, then a master page with one object, then the
    // numbered pages. Lines end in CR LF.
    std::string text = "TITLE=Bench\r\nSCREENWIDTH=640\r\nSCREENHEIGHT=480\r\nL_OK=OK\r\n";
    text += "MasterPage\r\nObjectType=5\r\nX=0\r\nY=0\r\nW=40\r\nH=40\r\n";
    for (int p = 1; p <= pageCount; ++p) {
        // The literal is split after \xB6 because a hex escape takes in each hex digit that
        // follows, and the B and both e's of Beep are hex digits.
        text += "NewPage=Page " + std::to_string(p) + "\r\nPAGESTYLE=" + std::to_string(p % 2) +
                "\r\nPAGECOLOR=" + std::to_string(p * 997) + "\r\nPGENTERACTION=Beep\xB6" +
                "Beep\r\n";
        for (int o = 0; o < objectsPerPage; ++o) {
            // The ten types repeat in a fixed order, so a page of 100 objects has ten of each.
            const int type = types[o % 10];
            text += "ObjectType=" + std::to_string(type) + "\r\nNAME=obj" +
                    std::to_string(random.next(1000000)) +
                    "\r\nX=" + std::to_string(random.next(600)) +
                    "\r\nY=" + std::to_string(random.next(440)) +
                    "\r\nW=" + std::to_string(10 + random.next(90)) +
                    "\r\nH=" + std::to_string(10 + random.next(60)) +
                    "\r\nLINECOLOR=" + std::to_string(random.next(16777216)) +
                    "\r\nFILLCOLOR=" + std::to_string(random.next(16777216)) +
                    "\r\nFILLPATTERN=" + std::to_string(random.next(49)) + "\r\n";
            if (type == 7) {
                text += "X1=1\r\nY1=2\r\nX2=30\r\nY2=20\r\n";
            } else if (type == 3 || type == 8 || type == 9) {
                text += "TEXT=Caption [Name]\r\nOBJACTION=GotoPage Page 1\xB6"
                        "Beep\r\n"
                        "FONT=Arial\r\nFONTSIZE=10\r\n";
            } else if (type == 20) {
                // The keys between GroupBegin and GroupEnd describe an object nested in the group,
                // so each group brings one more object than the loop counts.
                text += "GroupBegin\r\nObjectType=6\r\nX=1\r\nY=1\r\nW=10\r\nH=10\r\nGroupEnd\r\n";
            }
        }
    }
    return text;
}

std::vector<std::uint8_t> Deflate(const std::string& text) {
    z_stream z{};
    // Negative window bits select a raw deflate stream without the zlib header and checksum.
    // Inflate has to use the same value, or it would look for a header that is not there.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so the single deflate call with
    // Z_FINISH has room to complete.
    std::vector<std::uint8_t> out(deflateBound(&z, text.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer from that upper bound down to the bytes really written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The caller passes the unpacked size, as the raw stream does not carry it. With the full buffer
// ready, one call with Z_FINISH can do the whole job.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& packed, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return out;
}

// Reads the process status that Linux keeps under /proc, one line at a time by its first word. A
// line with VmRSS: and 5120 kB returns 5120; without such a line, or without the file, the result
// is 0.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of the line so that the next word read is a key again.
        std::getline(status, key);
    }
    return 0;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which chooses its platform when constructed. An unset or
    // empty value becomes offscreen, and any other is written back unchanged.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int pages = 200, perPage = 100;
    const std::string text = Generate(pages, perPage);
    const std::vector<std::uint8_t> packed = Deflate(text);

    // Reference: inflating the entry alone, best of five.
    double inflateBest = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        // Allocating the output is part of the reference time, as it is in the measured load
        // below.
        const auto bytes = Inflate(packed, text.size());
        inflateBest = std::min(inflateBest, Seconds(Clock::now() - t0));
        if (bytes.size() != text.size()) {
            return 1;
        }
    }

    // Breakdown: reading the keys into a plain model, without widgets.
    double parseBest = 1e9;
    for (int i = 0; i < 3; ++i) {
        // Inflated before the clock starts, so parseBest covers reading the keys alone. Each round
        // fills a fresh model.
        const auto bytes = Inflate(packed, text.size());
        const auto p0 = Clock::now();
        pubdef::PublicationModel model;
        pubdef::MemoryTextSource modelSource(bytes);
        pubdef::LoadPublication(modelSource, model);
        parseBest = std::min(parseBest, Seconds(Clock::now() - p0));
    }

    // The baseline for memory per object. The later reading also includes the inflated text and
    // the composed image, which are still alive then.
    const long before = ResidentKiB();
    const std::clock_t cpu0 = std::clock();
    const auto t0 = Clock::now();
    // Inflating again inside the timed span makes the load figure cover inflating plus loading.
    const std::vector<std::uint8_t> inflated = Inflate(packed, text.size());
    pages::TQVPageList list;
    pubdef::PublicationSettings settings = pubdef::DefaultPublicationSettings(0);
    pubdef::LanguageStrings language;
    // The target holds plain pointers to the locals above, so they must stay alive throughout the
    // load.
    pages::PublicationTarget target;
    target.pages = &list;
    target.settings = &settings;
    target.language = &language;
    // Lets the loader pass on the window size it reads; here the page list itself takes that size.
    target.sizeWindow = [&](int w, int h) { list.resize(w, h); };
    pubdef::MemoryTextSource source(inflated);
    if (!pages::LoadPublicationInto(source, target)) {
        return 1;
    }
    // Marks the end of loading without stopping the clock: the time until page 1 is composed also
    // runs from t0 and so includes the load.
    const auto loaded = Clock::now();
    list.show();
    pages::ShowPage(list, 1);
    // What the event loop does before the page is on screen (posted polish
    // and layout requests of the new widgets).
    QCoreApplication::sendPostedEvents();
    const QImage page = pages::ComposePage(list, 1);
    const auto shown = Clock::now();
    // Processor time of all threads together, so it can exceed the wall time when work runs in
    // parallel.
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const long after = ResidentKiB();
    // Counts 200 * 100 = 20000 objects; those nested in groups and the one on the master page are
    // not in this number.
    const int objects = pages * perPage;

    std::printf("text %zu bytes, deflated %zu bytes, %d pages x %d objects\n", text.size(),
                packed.size(), pages, perPage);
    std::printf("inflate alone          %.2f ms (reference)\n", inflateBest * 1000);
    // Both times are in seconds before scaling: a load of 80 ms against an inflate of 5 ms prints
    // as 16.0 x.
    std::printf("inflate + load         %.2f ms = %.1f x inflate (target <= 20 x)\n",
                Seconds(loaded - t0) * 1000, Seconds(loaded - t0) / inflateBest);
    std::printf("  of which key reading %.2f ms = %.1f x inflate (plain model, no widgets)\n",
                parseBest * 1000, parseBest / inflateBest);
    std::printf("until page 1 composed  %.2f ms wall, %.2f ms process time (target < 150 ms)\n",
                Seconds(shown - t0) * 1000, cpu * 1000);
    std::printf("resident memory        %.2f KiB per object\n", double(after - before) / objects);
    // An empty page image makes the bench fail, although the figures have been printed by then.
    return page.isNull() ? 1 : 0;
}
