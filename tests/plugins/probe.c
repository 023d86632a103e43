/* Probe: a test plug-in that uses every callback once and logs what the
 * player hands it (program events, effect calls, its own unloading) to the
 * file named by QUARVEL_PROBE_LOG. */
#include <quarvel/plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* These stay null until the qvRegister functions further down have stored the player's callbacks,
   so all of those must have run before qvExecAction. */
static qvAddActionProc addAction;
static qvAddFileProc addFile;
static qvGetVariableProc getVariable;
static qvSetVariableProc setVariable;
static qvPlayActionProc playAction;
static qvInterfaceAccessProc interfaceAccess;

/* The file is opened and closed for each line, so that a line is on disk even when the library is
   unloaded right after it. Without the environment variable nothing is logged. */
static void logLine(const char* text) {
    const char* path = getenv("QUARVEL_PROBE_LOG");
    FILE* file = path != NULL ? fopen(path, "a") : NULL;
    if (file != NULL) {
        fprintf(file, "%s\n", text);
        fclose(file);
    }
}

/* CR LF turned into "," so that the saved variables stay one line each. */
static void setFlat(const char* name, char* text) {
    /* out never gets ahead of in, so the text can be rewritten in place: "A\r\nB" becomes "A,B". */
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in == '\r') {
            continue;
        }
        *out++ = *in == '\n' ? ',' : *in;
    }
    *out = '\0';
    setVariable(name, text);
}

/* Strings that pass to the player have to come from malloc, since the side that receives one
   releases it with free. */
static char* copyOf(const char* text) {
    char* copy = malloc(strlen(text) + 1);
    strcpy(copy, text);
    return copy;
}

/* The attribute makes the loader run this when the library is unloaded or the process ends. */
__attribute__((destructor)) static void unloaded(void) {
    logLine("unloaded");
}

QV_EXPORT qvBool qvInitPlugIn(uintptr_t mainWindow, char** name, char** second, char** third) {
    (void)mainWindow;
    *name = copyOf("Probe");
    *second = copyOf("kept only to be freed");
    *third = NULL;
    /* Nonzero reports success; 0 would make this a failed initialisation. */
    return 1;
}

QV_EXPORT void qvRegisterScriptProcessor(qvPlayActionProc play) {
    playAction = play;
}

QV_EXPORT void qvRegisterInterfaceAccess(qvInterfaceAccessProc access) {
    interfaceAccess = access;
}

QV_EXPORT void qvRegisterEffect(qvAddEffectProc addEffect) {
    /* The numbers come back as id in qvRenderEffect, which draws for 7 and declines 8. */
    addEffect(7, "Probe Draw");
    addEffect(8, "Probe Refuse");
}

QV_EXPORT void qvRegisterPlugIn(qvAddActionProc add, qvAddFileProc file, qvGetVariableProc get,
                                qvSetVariableProc set) {
    /* Static, so the type lists remain valid after this function has returned. */
    static const uint8_t all[] = {QV_PT_TEXT, QV_PT_DATA_FILE, QV_PT_VAR_NAME};
    static const uint8_t text[] = {QV_PT_TEXT};
    addAction = add;
    addFile = file;
    getVariable = get;
    setVariable = set;
    /* The first number comes back as code in qvExecAction. The last one equals the length of the
       type list: 3 for all, 1 for text, 0 where there is no list. */
    add(1, "Probe All", NULL, all, 2, 3);
    add(2, "SetVar", NULL, text, 0, 1);     /* a built-in's name: never reached */
    add(0, "ProbeNever", NULL, text, 0, 1); /* code 0 registers nothing */
    add(3, "ProbeNulls", NULL, NULL, 0, 0);
}

/* Leaves each result in a script variable whose name starts with Probe, where it can be read once
   the command is over. params[0] to params[2] are the three declared parameters. */
static void probeAll(char** params) {
    char* value = copyOf("held before the call");
    char* answer = NULL;
    char line[256];
    FILE* file;

    /* GetVariable frees what the pointer held and stores a new string. */
    getVariable("[In]", &value);
    setVariable("ProbeGot", value);
    free(value);

    setVariable("ProbeText", params[0]);
    setVariable("ProbeFile", params[1]);
    file = fopen(params[1], "r");
    if (file != NULL && fgets(line, sizeof line, file) != NULL) {
        /* strcspn gives the place of the first CR or LF, or the length when there is none, so the
           write stays inside the string either way. */
        line[strcspn(line, "\r\n")] = '\0';
        setVariable("ProbeFileLine", line);
    }
    if (file != NULL) {
        fclose(file);
    }
    setVariable("ProbeResultName", params[2]);
    /* One slot past the declared parameters: it can be read, and "null" is recorded when the
       player left it empty. */
    setVariable("ProbeSlot4", params[3] == NULL ? "null" : "set");

    /* Runs a script while the player is still inside this command, so the player has to cope with
       being entered again. */
    playAction("SetVar \"[ProbeNested]\" \"ran [In]\"");
    addFile("a", "b");

    /* answer goes from one request to the next without a free between them, as the player releases
       the old string when it stores a new one. One free after the last request is enough. */
    if (interfaceAccess(QV_IA_PAGE_TITLES, &answer)) {
        setFlat("ProbePages", answer);
    }
    if (interfaceAccess(QV_IA_SUBROUTINES, &answer)) {
        setFlat("ProbeLabels", answer);
    }
    if (interfaceAccess(QV_IA_VERSION, &answer)) {
        setVariable("ProbeVersion", answer);
    }
    free(answer);
    /* For an object request the string works both ways: it carries the object's name in and the
       result out. */
    answer = copyOf("NoSuchObj");
    setVariable("ProbeNoObjectResult",
                interfaceAccess(QV_IA_OBJECT_HANDLE, &answer) ? "true" : "false");
    setVariable("ProbeNoObject", answer);
    free(answer);
    answer = copyOf("Box");
    interfaceAccess(QV_IA_OBJECT_HANDLE, &answer);
    /* The handle arrives as decimal text, so "0" is compared as a string. */
    setVariable("ProbeBoxHandle", strcmp(answer, "0") != 0 ? "nonzero" : "zero");
    free(answer);
    answer = copyOf("Shown by the probe");
    setVariable("ProbeError", interfaceAccess(QV_IA_SHOW_ERROR, &answer) ? "true" : "false");
    free(answer);
    answer = copyOf("One");
    if (interfaceAccess(QV_IA_PAGE_PICTURE, &answer)) {
        /* The text is the picture's address in decimal, turned back into a pointer. Only the text
           is freed afterwards; the picture remains the player's. */
        const qvPicture* picture = (const qvPicture*)(uintptr_t)strtoull(answer, NULL, 10);
        snprintf(line, sizeof line, "%dx%d", picture->width, picture->height);
        setVariable("ProbePagePicture", line);
    }
    free(answer);
    answer = NULL;
    setVariable("ProbeUnknownRequest", interfaceAccess(99, &answer) ? "true" : "false");

    /* A plug-in may replace a slot with its own string; the player frees it. */
    free(params[0]);
    params[0] = copyOf("replaced");
}

/* Passes null in turn for names, values and result pointers. The last line stores "survived" only
   if every call before it returned. */
static void probeNulls(void) {
    char* answer = NULL;
    getVariable(NULL, NULL);
    getVariable("In", NULL);
    setVariable(NULL, "x");
    setVariable("ProbeNullValue", NULL);
    playAction(NULL);
    interfaceAccess(QV_IA_VERSION, NULL);
    interfaceAccess(QV_IA_OBJECT_HANDLE, &answer); /* names no object at all */
    setVariable("ProbeNullObject", answer != NULL ? answer : "(none)");
    free(answer);
    addAction(9, NULL, NULL, NULL, 0, 0);
    setVariable("ProbeNulls", "survived");
}

QV_EXPORT void qvExecAction(int32_t code, char** params, int32_t highIndex) {
    /* Nothing runs unless the highest slot index is 9, that is ten slots from 0 to 9. This is also
       what lets probeAll look at params[3]. */
    if (highIndex != 9) {
        return;
    }
    if (code == 1) {
        probeAll(params);
    } else if (code == 2) {
        /* This line in the log would show that the plug-in's command had displaced the built-in
           one. */
        logLine("the plug-in's SetVar ran");
    } else if (code == 3) {
        probeNulls();
    }
}

QV_EXPORT void qvMessage(int32_t event, int32_t parameter) {
    char line[64];
    snprintf(line, sizeof line, "event %d %d", event, parameter);
    logLine(line);
}

QV_EXPORT qvBool qvRenderEffect(int32_t id, const qvPicture* picture, const qvTarget* target,
                                const qvRect* rect, int32_t speed) {
    char line[128];
    snprintf(line, sizeof line, "render %d speed %d rect %d %d %d %d picture %dx%d", id, speed,
             rect->left, rect->top, rect->right, rect->bottom, picture->width, picture->height);
    /* Logged before the id is checked, so declined effects leave a line as well. */
    logLine(line);
    if (id != 7) {
        /* 0 tells the player that the effect was not drawn. */
        return 0;
    }
    {
        qvRect whole = {0, 0, picture->width, picture->height};
        target->pause(target->context, 1);
        /* Draws once with an explicit source rectangle, placed at the corner of rect, and then
           once with NULL in its place, so both forms of the call are used. */
        target->draw(target->context, &whole, rect->left, rect->top);
        target->draw(target->context, NULL, 0, 0);
    }
    return 1;
}
