#pragma once
// One QApplication for the whole test binary (tests run offscreen). It is
// never destroyed: Qt's own statics may already be gone at process exit.

#include <QApplication>

namespace quarvel::test {

inline QApplication& GuiApp() {
    static int argc = 1;
    static char name[] = "quarvel_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace quarvel::test
