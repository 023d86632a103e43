/*
 * Turns bytes into base64 text. Base64 sizes its string with Base64Length first, because
 * EncodeBase64 writes through a bare pointer and checks no bounds.
 */
#include "mail/base64.h"

namespace quarvel::mail {

void EncodeBase64(std::string_view in, char* out) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Where char is signed, a byte from 0x80 up would sign-extend without the cast and spoil v.
    const auto byte = [&in](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        *out++ = kDigits[v >> 18];
        *out++ = kDigits[(v >> 12) & 63];
        *out++ = kDigits[(v >> 6) & 63];
        *out++ = kDigits[v & 63];
    }
    // One or two bytes are left: "M" gives "TQ==", "Ma" gives "TWE=".
    if (i < in.size()) {
        const bool two = i + 1 < in.size();
        const unsigned v = byte(i) << 16 | (two ? byte(i + 1) << 8 : 0u);
        *out++ = kDigits[v >> 18];
        *out++ = kDigits[(v >> 12) & 63];
        *out++ = two ? kDigits[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
}

std::string Base64(std::string_view in) {
    std::string out(Base64Length(in.size()), '\0');
    EncodeBase64(in, out.data());
    return out;
}

} // namespace quarvel::mail
