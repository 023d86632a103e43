#pragma once
// Where decoders are found by format. Each decoder file registers itself
// with a file-scope `DecoderRegistration`; adding a decoder is adding a file
// (the imaging library is linked whole, so no registration is dropped).

#include "imaging/image_decoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace quarvel::imaging {

using DecoderOpen = std::unique_ptr<ImageDecoder> (*)(std::span<const std::uint8_t> data,
                                                      const DecodeLimits& limits);
using DecoderSniff = bool (*)(std::span<const std::uint8_t> data);

struct DecoderEntry {
    ImageFormat format = ImageFormat::Unrecognised;
    std::string_view name; // short name for messages: "bmp", "gif", ...
    DecoderOpen open = nullptr;
    DecoderSniff sniff = nullptr; // the decoder's own signature test (may be null)
};

// The decoder of a format, or null when none is built in.
const DecoderEntry* FindDecoder(ImageFormat format);

// Opens the decoder of `format` over `data`; null when there is none or the
// headers are unreadable. Never throws.
std::unique_ptr<ImageDecoder> OpenDecoder(ImageFormat format, std::span<const std::uint8_t> data,
                                          const DecodeLimits& limits = {});

struct DecoderRegistration {
    explicit DecoderRegistration(const DecoderEntry& entry);
};

} // namespace quarvel::imaging
