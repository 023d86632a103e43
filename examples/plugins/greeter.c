/*
 * Greeter: an example plug-in for Quarvel Player.
 *
 * Command:  Greet "name" "[result]"
 *           stores "Hello, name!" in the variable [result].
 * Effect:   Curtain
 *           opens the new picture from the middle outwards, like a stage
 *           curtain; the speed (0 to 10) sets how many steps it takes.
 *
 * Built with:  cc -shared -fPIC -o Greeter.so greeter.c
 */
#include <quarvel/plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { GREET = 1 };
enum { CURTAIN = 1 };

static qvSetVariableProc setVariable;

static char* copyOf(const char* text) {
    size_t size = strlen(text) + 1;
    char* copy = malloc(size);
    if (copy != NULL) {
        memcpy(copy, text, size);
    }
    return copy;
}

QV_EXPORT qvBool qvInitPlugIn(uintptr_t mainWindow, char** name, char** second, char** third) {
    (void)mainWindow;
    (void)second;
    (void)third;
    *name = copyOf("Greeter");
    return *name != NULL;
}

QV_EXPORT void qvRegisterPlugIn(qvAddActionProc addAction, qvAddFileProc addFile,
                                qvGetVariableProc getVariable, qvSetVariableProc setVar) {
    static const uint8_t types[] = {QV_PT_TEXT, QV_PT_VAR_NAME};
    (void)addFile;
    (void)getVariable;
    setVariable = setVar;
    addAction(GREET, "Greet", NULL, types, 1, 2);
}

QV_EXPORT void qvRegisterEffect(qvAddEffectProc addEffect) {
    addEffect(CURTAIN, "Curtain");
}

QV_EXPORT void qvExecAction(int32_t code, char** params, int32_t highIndex) {
    char text[512];
    (void)highIndex;
    if (code == GREET && params[1] != NULL && params[1][0] != '\0') {
        snprintf(text, sizeof text, "Hello, %s!", params[0] != NULL ? params[0] : "");
        setVariable(params[1], text);
    }
}

QV_EXPORT qvBool qvRenderEffect(int32_t id, const qvPicture* picture, const qvTarget* target,
                                const qvRect* rect, int32_t speed) {
    int32_t width = rect->right - rect->left;
    int32_t height = rect->bottom - rect->top;
    int32_t steps = 4 + 2 * (10 - speed);
    if (id != CURTAIN || width <= 0 || height <= 0 || picture->width <= 0) {
        return 0;
    }
    for (int32_t step = 1; step <= steps; ++step) {
        int32_t half = (width / 2) * step / steps + 1;
        int32_t middle = width / 2;
        qvRect part = {middle - half, 0, middle + half, height};
        if (part.left < 0) {
            part.left = 0;
        }
        if (part.right > width) {
            part.right = width;
        }
        target->draw(target->context, &part, rect->left + part.left, rect->top);
        target->pause(target->context, 10);
    }
    {
        qvRect whole = {0, 0, width, height};
        target->draw(target->context, &whole, rect->left, rect->top);
    }
    return 1;
}
