// A plug-in whose registration fails half-way with an exception after it
// registered a command and a message entry: the player must drop its group
// before it unloads the library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <quarvel/plugin.h>
#include <stdexcept>

extern "C" {

QV_EXPORT qvBool qvInitPlugIn(uintptr_t, char** name, char**, char**) {
    *name = static_cast<char*>(std::malloc(8));
    std::strcpy(*name, "Thrower");
    return 1;
}

QV_EXPORT void qvRegisterPlugIn(qvAddActionProc add, qvAddFileProc, qvGetVariableProc,
                                qvSetVariableProc) {
    static const uint8_t types[] = {QV_PT_TEXT};
    add(1, "ThrowerCommand", nullptr, types, 0, 1);
    throw std::runtime_error("registration failed");
}

QV_EXPORT void qvMessage(int32_t event, int32_t) {
    if (const char* path = std::getenv("QUARVEL_PROBE_LOG")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "thrower event %d\n", event);
            std::fclose(file);
        }
    }
}
}
