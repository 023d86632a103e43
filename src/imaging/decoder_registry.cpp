/*
 * Keeps a table of decoder entries indexed by format code, which registrations fill and
 * OpenDecoder reads through FindDecoder before calling the entry's open function.
 */
#include "imaging/decoder_registry.h"

#include <array>

namespace quarvel::imaging {
namespace {

// Indexed by format code; filled during static initialisation, read after.
std::array<DecoderEntry, 11>& Entries() {
    // Built on the first call, so a registration in another source file finds it ready whatever
    // order the files' statics are initialised in.
    static std::array<DecoderEntry, 11> entries{};
    return entries;
}

} // namespace

DecoderRegistration::DecoderRegistration(const DecoderEntry& entry) {
    const auto code = static_cast<std::size_t>(entry.format);
    // Code 0 and codes past 10 are dropped; a second entry for the same code replaces the first.
    if (code > 0 && code < Entries().size()) {
        Entries()[code] = entry;
    }
}

const DecoderEntry* FindDecoder(ImageFormat format) {
    const auto code = static_cast<std::size_t>(format);
    if (code == 0 || code >= Entries().size() || Entries()[code].open == nullptr) {
        return nullptr;
    }
    return &Entries()[code];
}

std::unique_ptr<ImageDecoder> OpenDecoder(ImageFormat format, std::span<const std::uint8_t> data,
                                          const DecodeLimits& limits) {
    const DecoderEntry* entry = FindDecoder(format);
    if (entry == nullptr) {
        return nullptr;
    }
    try {
        return entry->open(data, limits);
    } catch (...) {
        return nullptr; // std::bad_alloc and friends: the picture is unreadable
    }
}

} // namespace quarvel::imaging
