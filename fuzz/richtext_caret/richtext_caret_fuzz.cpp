// Caret-coded text over arbitrary bytes, both line modes, read back by the
// RTF reader: whatever the text, the RTF it becomes stays one document.
#include "../common/gui_fuzz_application.h"
#include "richtext/caret_text.h"
#include "richtext/rtf_reader.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool wordWrap : {true, false}) {
        const std::string rtf = quarvel::richtext::ConvertCaretText(text, wordWrap);
        if (rtf.rfind("{\\rtf1", 0) != 0 || rtf.back() != '}') {
            std::abort();
        }
        QTextDocument document;
        quarvel::richtext::ReadRtf(rtf, document);
    }
    return 0;
}
