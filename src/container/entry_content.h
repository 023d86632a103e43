#pragma once
// An entry's whole content in memory, read one of two ways.
//
// Whole: the stored bytes are read in one go and libdeflate inflates them
// straight into a buffer of exactly the recorded size, about two and a half
// times as fast as zlib. It serves every entry whose record promises at most
// kWholeEntryLimit bytes: pictures, texts, RUNTIME.PUB, fonts, cursors,
// plug-ins. A promise no deflate stream of the stored size could keep (more
// than 1032 bytes out per byte in) fails before any buffer is set aside.
//
// Streaming: zlib inflates in 256 KB steps into a buffer that grows with the
// bytes actually produced. It serves larger entries (videos, long sound
// tracks), so a record never makes the player set aside more than the limit
// before the bytes are there.
//
// Both check the content against the record the same way: a deflate stream
// that is corrupt, cut short, or inflates to more or fewer bytes than the
// record says, and stored bytes outside the file, fail (kStreamFailed).

#include "container/archive.h"

#include <cstdint>

namespace quarvel::container {

// 64 MiB: well above any picture or text; media beyond it stream.
inline constexpr std::uint64_t kWholeEntryLimit = std::uint64_t{64} << 20;

// Whether OpenEntryStream and extraction read `entry` whole.
bool ReadsWhole(const Entry& entry);

// The two readers; OpenEntryStream picks by ReadsWhole. Either one reads any
// entry (the differential test and the fuzzer compare them).
EntryStream ReadEntryWhole(const ByteSource& source, const Entry& entry);
EntryStream ReadEntryStreaming(const ByteSource& source, const Entry& entry);

} // namespace quarvel::container
