/* The bench's plug-in: Upper "text" "[result]" stores the text in capitals,
 * as the built-in StrUpper does. */
#include <ctype.h>
#include <quarvel/plugin.h>
#include <stdlib.h>
#include <string.h>

/* The host's setter arrives once at registration and is kept for later command calls, so
   qvRegisterPlugIn must run before qvExecAction. */
static qvSetVariableProc setVariable;

QV_EXPORT qvBool qvInitPlugIn(uintptr_t mainWindow, char** name, char** second, char** third) {
    (void)mainWindow;
    (void)second;
    (void)third;
    *name = malloc(6);
    if (*name == NULL) {
        return 0;
    }
    /* Six bytes hold the five letters and the terminating zero. */
    memcpy(*name, "Bench", 6);
    return 1;
}

QV_EXPORT void qvRegisterPlugIn(qvAddActionProc add, qvAddFileProc file, qvGetVariableProc get,
                                qvSetVariableProc set) {
    static const uint8_t types[] = {QV_PT_TEXT, QV_PT_VAR_NAME};
    (void)file;
    (void)get;
    setVariable = set;
    /* Code 1 is what qvExecAction checks for. */
    add(1, "Upper", NULL, types, 1, 2);
}

QV_EXPORT void qvExecAction(int32_t code, char** params, int32_t highIndex) {
    (void)highIndex;
    if (code != 1 || params[0] == NULL || params[1] == NULL) {
        return;
    }
    /* Overwrites the caller's buffer in place; the cast matters because toupper is undefined for
       negative char values. */
    for (char* c = params[0]; *c != '\0'; ++c) {
        *c = (char)toupper((unsigned char)*c);
    }
    setVariable(params[1], params[0]);
}
