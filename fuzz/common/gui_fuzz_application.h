#pragma once
// For fuzz targets that lay out text or play metafiles: an offscreen GUI
// application provides the fonts. Include it in exactly one file of the
// target; it defines the target's initialisation.

#include <QGuiApplication>
#include <cstdlib>

// fontconfig keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}
