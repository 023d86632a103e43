#pragma once
// Base64 (RFC 4648, with "=" padding) for encoded header words and
// attachments.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarvel::mail {

// The encoded length of `size` bytes.
constexpr std::size_t Base64Length(std::size_t size) {
    return (size + 2) / 3 * 4;
}

// Writes Base64Length(in.size()) characters to `out`.
void EncodeBase64(std::string_view in, char* out);

std::string Base64(std::string_view in);

} // namespace quarvel::mail
