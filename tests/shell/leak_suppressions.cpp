// Leaks inside system libraries the player does not own (the same list as
// cmake/lsan.supp), built into this test binary so they hold however the
// test is started.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libQt6Core\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Widgets\n"
           "leak:libxcb\n"
           "leak:libX11\n"
           "leak:libglib\n"
           "leak:libdbus\n";
}
