// Whole entries: one read of the stored bytes, one libdeflate call into the
// final buffer.

#include "container/byte_sources.h"
#include "container/entry_content.h"

#include <libdeflate.h>
#include <memory>
#include <new>

namespace quarvel::container {

namespace {

// Deflate's densest code spends two bits on a 258-byte match, so a stream
// never inflates to more than 1032 times its size (plus a block header).
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kBlockHeaderSlack = 1024;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// One decompressor per thread (the animation players read on their own).
libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

bool StoredBytesInFile(const ByteSource& source, const Entry& entry) {
    const std::uint64_t size = source.size();
    return entry.offset >= 0 && entry.storedSize >= 0 &&
           static_cast<std::uint64_t>(entry.offset) <= size &&
           static_cast<std::uint64_t>(entry.storedSize) <=
               size - static_cast<std::uint64_t>(entry.offset);
}

EntryStream Failed() {
    EntryStream result;
    result.code = kStreamFailed;
    return result;
}

} // namespace

bool ReadsWhole(const Entry& entry) {
    const std::int32_t size = entry.compressed() ? entry.inflatedSize : entry.storedSize;
    return size >= 0 && static_cast<std::uint64_t>(size) <= kWholeEntryLimit;
}

EntryStream ReadEntryWhole(const ByteSource& source, const Entry& entry) {
    if (!StoredBytesInFile(source, entry)) {
        return Failed();
    }
    const auto offset = static_cast<std::uint64_t>(entry.offset);
    const auto stored = static_cast<std::size_t>(entry.storedSize);
    try {
        EntryStream result;
        if (!entry.compressed()) {
            result.bytes.resize(stored);
            if (!ReadExactly(source, offset, result.bytes)) {
                return Failed();
            }
            result.code = kStreamOk;
            return result;
        }
        // A size no stream of the stored bytes could reach fails before
        // anything is set aside for it.
        const auto inflated = static_cast<std::uint64_t>(entry.inflatedSize);
        if (inflated > stored * kMaxDeflateRatio + kBlockHeaderSlack) {
            return Failed();
        }
        libdeflate_decompressor* decompressor = ThreadDecompressor();
        if (decompressor == nullptr) {
            return Failed();
        }
        EntryBytes input(stored);
        if (!ReadExactly(source, offset, input)) {
            return Failed();
        }
        // The exact size: a stream that gives fewer or more bytes fails.
        result.bytes.resize(static_cast<std::size_t>(entry.inflatedSize));
        if (libdeflate_deflate_decompress(decompressor, input.data(), input.size(),
                                          result.bytes.data(), result.bytes.size(),
                                          nullptr) != LIBDEFLATE_SUCCESS) {
            return Failed();
        }
        result.code = kStreamOk;
        return result;
    } catch (const std::bad_alloc&) {
        return Failed();
    }
}

} // namespace quarvel::container
