// The input is entry data behind a fixed record: the first 4 bytes give the
// claimed inflated size, the next byte picks stored or deflated, the rest is
// the entry. Every entry read is bounded by that claim and ends in a code,
// and the whole-entry reader (libdeflate) reads every stream the streaming
// one (zlib) reads, to the same bytes.

#include "container/archive.h"
#include "container/entry_content.h"
#include "platform/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::container;
    if (size < 5) {
        return 0;
    }
    std::int32_t claimed = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                     static_cast<std::uint32_t>(data[3]) << 24);
    // Keep claims within what the fuzzer's memory limit allows.
    claimed &= 0x03FFFFFF;
    const bool deflated = (data[4] & 1) != 0;
    const std::span<const std::uint8_t> content(data + 5, size - 5);

    quarvel::platform::ByteWriter out;
    out.append(content);
    const auto directory = static_cast<std::uint32_t>(out.size());
    out.u32le(0); // reserved
    out.u8(2);    // tray application
    out.u8(0);
    out.u16le(0);
    out.u16le(0);
    out.u16le(1); // entry "E"
    out.u8('E');
    out.u8(0);
    out.i32le(deflated ? claimed : 0);
    out.i32le(0);
    out.i32le(static_cast<std::int32_t>(content.size()));
    out.u32le(directory);

    Archive archive;
    if (OpenArchiveFromMemory(archive, out.bytes()) != kArchiveOk) {
        __builtin_trap();
    }
    EntryStream stream = OpenEntryStream(archive, "E");
    if (stream.code == kStreamOk && deflated && claimed > 0 &&
        stream.bytes.size() != static_cast<std::size_t>(claimed)) {
        __builtin_trap(); // a stream that succeeds has exactly the promised size
    }
    // What zlib reads, libdeflate reads the same. libdeflate also takes a few
    // corrupt streams that zlib refuses (length symbols 286 and 287 among
    // them): those give bytes of exactly the recorded size, never more.
    const Entry& entry = archive.entries()[0];
    const EntryStream whole = ReadEntryWhole(*archive.source(), entry);
    const EntryStream streamed = ReadEntryStreaming(*archive.source(), entry);
    if (streamed.code == kStreamOk &&
        (whole.code != kStreamOk || whole.bytes.size() != streamed.bytes.size() ||
         (!whole.bytes.empty() &&
          std::memcmp(whole.bytes.data(), streamed.bytes.data(), whole.bytes.size()) != 0))) {
        __builtin_trap(); // the two readers disagree on a sound stream
    }
    if (whole.code == kStreamOk && deflated && claimed > 0 &&
        whole.bytes.size() != static_cast<std::size_t>(claimed)) {
        __builtin_trap();
    }
    (void)LoadTextEntry(archive, "E");
    return 0;
}
