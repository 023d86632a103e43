// The RTF reader over arbitrary bytes, and the layout of what it built
// (a GUI application provides the fonts).
#include "richtext/rtf_reader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument document;
    quarvel::richtext::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size),
                               document);
    document.setTextWidth(300);
    document.size();
    return 0;
}
