// Cursor files (.cur, .ico, .ani) as a publication may carry them.
#include "container/cursor_file.h"

#include <QGuiApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept for the whole run: the icon reader is a Qt plug-in.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = quarvel::container::DecodeCursorFile({data, size});
    if (picture && (picture->image.width() > quarvel::container::kMaxCursorSide ||
                    picture->hotspot.x() >= picture->image.width())) {
        std::abort();
    }
    return 0;
}
