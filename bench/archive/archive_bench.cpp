// Archive figures, each against a reference measured in the same run:
// - opening a directory of 10,000 entries, against reading the same file;
// - OpenEntryStream on a 50 MB deflated entry (read whole with libdeflate),
//   against zlib inflating the same bytes from memory into a ready buffer
//   (the target is >= 2.5);
// - the streaming reader that serves entries above the whole-entry limit,
//   on the same entry, against the same reference (the target is >= 0.95).
//
// bench_archive [MEGABYTES]   (default 50)

#include "container/archive.h"
#include "container/archive_writer.h"
#include "container/entry_content.h"
#include "container/entry_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

using namespace quarvel::container;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Returns the shortest of `rounds` runs, because other load on the machine can only make a run
// longer. `rounds` has to be positive; with 0 nothing runs and the result stays at the starting
// 1e30.
template <typename F>
double bestSeconds(int rounds, F&& run) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text-like content that deflates about 3:1, like scripts and documents.
std::vector<std::uint8_t> sampleContent(std::size_t size) {
    static const char* const words[] = {"page",  "button", "GotoPage",   "[Score]", "If",
                                        "EndIf", "Loop",   "picture",    "sound",   "the",
                                        "of",    "and",    "publication"};
    // The seed is fixed and the standard fixes the sequence mt19937 yields, so two runs of the
    // bench deflate and inflate the same text.
    std::mt19937 random(42);
    std::vector<std::uint8_t> bytes;
    // A pass can start at size - 1 and add at most 13 bytes ("publication", a separator and a
    // digit), ending at size + 12, so the 32 spare bytes rule out a reallocation.
    bytes.reserve(size + 32);
    while (bytes.size() < size) {
        const char* word = words[random() % std::size(words)];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
        bytes.push_back(random() % 7 == 0 ? '\n' : ' ');
        if (random() % 5 == 0) {
            bytes.push_back(static_cast<std::uint8_t>('0' + random() % 10));
        }
    }
    bytes.resize(size);
    return bytes;
}

void benchOpen(const fs::path& folder) {
    constexpr int kEntries = 10000;
    ArchiveWriter writer;
    for (int i = 0; i < kEntries; ++i) {
        EntryToWrite entry;
        entry.name = "C:\\PUBLICATION\\MEDIA\\FILE" + std::to_string(i) + (i % 3 ? ".WAV" : ".BMP");
        entry.kind = i % 3 ? 0 : entry_kind::kPicture;
        entry.content = {static_cast<std::uint8_t>(i), 1, 2, 3};
        entry.compress = false;
        writer.add(entry);
    }
    const fs::path path = folder / "many.exe";
    writeFile(path, writer.finish({}));

    const double read = bestSeconds(20, [&] { (void)readFile(path); });
    // A new Archive per round makes each opening start from nothing; its destruction also falls
    // inside the timed call.
    const double open = bestSeconds(20, [&] {
        Archive archive;
        if (OpenArchive(archive, path) != kArchiveOk || archive.entries().size() != kEntries) {
            std::abort();
        }
    });
    // Opened once outside the timing, so the figure below holds the look-ups and the building of
    // the names, not the opening.
    Archive archive;
    OpenArchive(archive, path);
    const double find = bestSeconds(5, [&] {
        for (int i = 0; i < kEntries; ++i) {
            // Differs from the stored name in letter case and slashes: entry 1 was added as
            // C:\PUBLICATION\MEDIA\FILE1.WAV and is asked for as c:/publication/media/file1.wav. A
            // miss aborts, so the printed time covers successful look-ups only.
            std::string name =
                "c:/publication/media/file" + std::to_string(i) + (i % 3 ? ".wav" : ".bmp");
            if (FindEntry(archive, name) == nullptr) {
                std::abort();
            }
        }
    });
    std::printf("open 10000 entries: %.2f ms (reading the file: %.2f ms, ratio %.2f)\n", open * 1e3,
                read * 1e3, open / read);
    std::printf("find 10000 names (with \"/\" retry): %.2f ms, %.0f ns per lookup\n", find * 1e3,
                find / kEntries * 1e9);
}

void benchStream(const fs::path& folder, std::size_t megabytes) {
    const std::size_t size = megabytes << 20;
    const auto content = sampleContent(size);
    ArchiveWriter writer;
    EntryToWrite entry;
    entry.name = "BIG.TXT";
    entry.content = content;
    writer.add(entry);
    const fs::path path = folder / "big.exe";
    const auto file = writer.finish({});
    writeFile(path, file);

    Archive archive;
    if (OpenArchive(archive, path) != kArchiveOk) {
        std::abort();
    }
    const Entry& record = *FindEntry(archive, "BIG.TXT");
    // A view of the deflated bytes inside `file`, the same image that was written to disk, so zlib
    // does no file access. `file` has to outlive the lambdas that use it.
    const std::span<const std::uint8_t> deflated(file.data() + record.offset, record.storedSize);

    // Allocated and zero-filled before any timing, so zlib and the entry reader don't pay for it.
    std::vector<std::uint8_t> out(size);
    auto zlibInflate = [&] {
        z_stream zs{};
        // Negative window bits select raw deflate with a 32 KB window: the entry's bytes are
        // inflated without a zlib header or checksum.
        inflateInit2(&zs, -15);
        zs.next_in = const_cast<Bytef*>(deflated.data());
        zs.avail_in = static_cast<uInt>(deflated.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // Z_FINISH inflates in a single call, which works because `out` has room for the whole
        // entry; anything but Z_STREAM_END means it did not complete.
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END || zs.total_out != size) {
            std::abort();
        }
        inflateEnd(&zs);
    };
    auto whole = [&] {
        EntryStream stream = OpenEntryStream(archive, record);
        if (stream.code != kStreamOk || stream.bytes.size() != size) {
            std::abort();
        }
    };
    auto streamed = [&] {
        // Called directly, because an entry of this size would be read whole by OpenEntryStream.
        EntryStream stream = ReadEntryStreaming(*archive.source(), record);
        if (stream.code != kStreamOk || stream.bytes.size() != size) {
            std::abort();
        }
    };
    // The streaming reader alone, into the same ready buffer as zlib's.
    auto reader = [&] {
        EntryReader entryReader(*archive.source(), record);
        std::size_t used = 0;
        for (;;) {
            // Each read gets the rest of the buffer. After the last byte `used` equals the size
            // and the span is empty; the loop ends when the read returns 0.
            auto got = entryReader.read(std::span(out).subspan(used));
            if (got < 0) {
                std::abort();
            }
            if (got == 0) {
                break;
            }
            used += static_cast<std::size_t>(got);
        }
        if (used != size) {
            std::abort();
        }
    };
    // Above the limit OpenEntryStream would no longer read the entry whole, and the ratio printed
    // for it would compare the wrong path.
    if (!ReadsWhole(record)) {
        std::fprintf(stderr, "a %zu MB entry is above the whole-entry limit\n", megabytes);
        std::exit(1);
    }
    // Interleaved rounds so all see the same machine load; best of each.
    double reference = 1e30, wholeTime = 1e30, streamedTime = 1e30, readerTime = 1e30;
    for (int round = 0; round < 7; ++round) {
        reference = std::min(reference, bestSeconds(1, zlibInflate));
        wholeTime = std::min(wholeTime, bestSeconds(1, whole));
        streamedTime = std::min(streamedTime, bestSeconds(1, streamed));
        readerTime = std::min(readerTime, bestSeconds(1, reader));
    }
    std::printf("OpenEntryStream %zu MB whole (deflated to %.1f MB): %.1f ms, %.0f MB/s\n",
                megabytes, deflated.size() / 1048576.0, wholeTime * 1e3, megabytes / wholeTime);
    std::printf("streaming read of the same entry: %.1f ms, %.0f MB/s\n", streamedTime * 1e3,
                megabytes / streamedTime);
    std::printf("zlib inflate of the same bytes from memory: %.1f ms, %.0f MB/s\n", reference * 1e3,
                megabytes / reference);
    // Both times cover the same bytes, so the throughput ratio is the times turned over: 250 ms
    // for zlib against 100 ms here gives 2.50.
    std::printf("throughput ratio (whole entry / zlib): %.2f (target >= 2.5)\n",
                reference / wholeTime);
    std::printf("throughput ratio (streaming / zlib): %.2f (target >= 0.95)\n",
                reference / streamedTime);
    std::printf("throughput ratio (entry reader into a ready buffer / zlib): %.2f\n",
                reference / readerTime);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, which is raised to 1 MB below.
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    // mkdtemp overwrites the six X's in place, so the path is held in a writable string.
    std::string pattern = (fs::temp_directory_path() / "quarvel-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    benchOpen(folder);
    benchStream(folder, std::max<std::size_t>(1, megabytes));
    fs::remove_all(folder);
    return 0;
}
