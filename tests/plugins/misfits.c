/* Plug-ins that misbehave, one per MISFIT value:
 *   1 exports nothing the player looks for
 *   2 its initialisation fails
 *   3 registers 10,000 commands, then one with a 1 MB name, then one more
 *   4 reports a name of 1 MB
 *   5 reports the name of the Probe plug-in
 *   6 reports the built-in group's name
 *   7 reports no name at all */
#include <quarvel/plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if MISFIT == 1
QV_EXPORT int somethingElse(void) {
    return 1;
}
#else
static char* copyOf(const char* text) {
    char* copy = malloc(strlen(text) + 1);
    strcpy(copy, text);
    return copy;
}

static qvSetVariableProc setVariable;

QV_EXPORT qvBool qvInitPlugIn(uintptr_t mainWindow, char** name, char** second, char** third) {
    (void)mainWindow;
    (void)second;
    (void)third;
#if MISFIT == 2
    *name = copyOf("InitFails");
    return 0;
#elif MISFIT == 3
    *name = copyOf("Many");
#elif MISFIT == 4
    *name = malloc(1 << 20);
    memset(*name, 'N', (1 << 20) - 1);
    (*name)[(1 << 20) - 1] = '\0';
#elif MISFIT == 5
    *name = copyOf("probe");
#elif MISFIT == 6
    *name = copyOf("_qvk");
#elif MISFIT == 7
    *name = NULL;
#endif
    return 1;
}

QV_EXPORT void qvRegisterPlugIn(qvAddActionProc add, qvAddFileProc file, qvGetVariableProc get,
                                qvSetVariableProc set) {
    static const uint8_t types[] = {QV_PT_VAR_NAME};
    char name[32];
    (void)file;
    (void)get;
    setVariable = set;
    for (int i = 1; i <= 10000; ++i) {
        snprintf(name, sizeof name, "Many%d", i);
        add(i, name, NULL, types, 0, 1);
    }
    {
        char* huge = malloc(1 << 20);
        memset(huge, 'H', (1 << 20) - 1);
        huge[(1 << 20) - 1] = '\0';
        add(10001, huge, NULL, types, 0, 1);
        free(huge);
    }
    add(10002, "ManyMore", NULL, types, 0, 1);
}

QV_EXPORT void qvExecAction(int32_t code, char** params, int32_t highIndex) {
    char text[32];
    (void)highIndex;
    snprintf(text, sizeof text, "%d", code);
    setVariable(params[0], text);
}
#endif
