// Publication text in any code page: decoding, encoding and case mapping
// must take every byte string, keep lengths where promised and never crash.
#include "platform/codepage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using quarvel::platform::CodePage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr int kPages[] = {874,  932,  936,  949,  950,  1250, 1251,
                                     1252, 1253, 1254, 1255, 1256, 1257};
    const CodePage& page = CodePage::get(kPages[data[0] % std::size(kPages)]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const QString unicode = page.toUnicode(text);
    const std::string back = page.fromUnicode(unicode);
    if (!page.isDoubleByte() && back != text) {
        std::abort(); // single-byte pages round-trip every byte
    }
    if (page.upper(text).size() != text.size() || page.lower(text).size() != text.size()) {
        std::abort();
    }
    (void)page.fromUtf8(text);
    (void)page.compareNoCase(text, back);
    return 0;
}
