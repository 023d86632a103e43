// Runs the tests inside a QApplication (widgets need one; tests run with the
// offscreen platform).
#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        char folder[] = "/tmp/quarvel-test-XXXXXX"; // created with mode 0700
        if (mkdtemp(folder) != nullptr) {
            qputenv("XDG_RUNTIME_DIR", folder);
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
