// The RTF reader over arbitrary bytes, and the layout of what it built
// (a GUI application provides the fonts).
#include "../common/gui_fuzz_application.h"
#include "richtext/rtf_reader.h"

#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument document;
    quarvel::richtext::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size),
                               document);
    document.setTextWidth(300);
    document.size();
    return 0;
}
