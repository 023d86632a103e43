/*
 * Quarvel Player plug-in interface.
 *
 * A plug-in is a shared object (NAME.so) that a publication carries in its
 * archive or beside its player file. A publication that names NAME.DLL loads
 * NAME.so from the same place when there is one (the name compared without
 * regard to case). The player loads every plug-in of the publication when it
 * starts, lets each one register its script commands and transition effects,
 * runs those commands like its own, and tells every plug-in about program
 * events. At program end the plug-ins are told that the program closes, and
 * are unloaded in the reverse order of loading.
 *
 * Plug-ins run in-process by design: a plug-in's code runs in the player's
 * own process, on its user-interface thread, with the player's rights. The
 * player checks everything that crosses this interface (null pointers,
 * oversized names, too many registrations, callbacks after unloading), but a
 * plug-in that crashes or corrupts memory takes the player down with it.
 *
 * Flavours. Publications know two flavours of plug-in, told apart by their
 * export names only: the "register" flavour exports the plain names below;
 * the "stdcall" flavour exports the decorated names QV_STDCALL_NAME() gives
 * ("_qvInitPlugIn@16"). On this platform both use the C calling convention
 * and receive the same callbacks; a shared object built with the usual tools
 * cannot export a decorated name, so a plug-in exports the plain names.
 *
 * Strings. Every string crossing the interface is a zero-terminated byte
 * string in the publication's code page. Strings a plug-in hands over for
 * keeping (the three strings of qvInitPlugIn, a replaced argument slot) are
 * allocated with malloc() and freed by the player with free(). Strings the
 * player returns through a char** in/out pointer are allocated with malloc()
 * and belong to the plug-in, which frees them with free(); a string already
 * held by such a pointer on entry is freed by the player first, so the
 * pointer must hold NULL or a malloc()ed string.
 *
 * All calls into a plug-in and all callbacks happen on the player's
 * user-interface thread. A callback may run scripts that call the plug-in
 * again (PlayAction runs its script at once, nested in the running one).
 *
 * A plug-in author compiles against this header alone:
 *     cc -shared -fPIC -o NAME.so name.c
 */
#ifndef QUARVEL_PLUGIN_H
#define QUARVEL_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QV_EXPORT __attribute__((visibility("default")))
#else
#define QV_EXPORT
#endif

typedef int32_t qvBool; /* 0 false, anything else true */

/* Argument type codes for qvAddAction: how the player prepares each argument. */
enum {
    QV_PT_TEXT = 1,          /* variables substituted; a leading "!" marks it literal */
    QV_PT_MESSAGE = 2,       /* variables substituted only */
    QV_PT_NUMBER = 3,        /* substituted, then evaluated; empty reads "0" */
    QV_PT_VALUE = 4,         /* as QV_PT_NUMBER, but an empty value stays empty */
    QV_PT_RESOURCE_FILE = 5, /* a file of the publication: handed over as a path on disk */
    QV_PT_VAR_NAME = 6,      /* names the variable that receives a result */
    QV_PT_DATA_FILE = 7      /* a data file: handed over as a path on disk */
};

/* The number of argument slots of qvExecAction; the highest index is 9. */
#define QV_MAX_PARAMS 10

/* Program events for qvMessage; the parameter is 0 except for QV_EVENT_PAGE_CHANGE. */
enum {
    QV_EVENT_SHOWN = 1,       /* the publication has been shown at start */
    QV_EVENT_CLOSING = 2,     /* the program closes (the current page's exit action ran) */
    QV_EVENT_DEACTIVATED = 3, /* the main window lost the focus */
    QV_EVENT_ACTIVATED = 4,   /* the main window got the focus */
    QV_EVENT_MOVED = 5,       /* the main window was moved or resized */
    QV_EVENT_PAGE_CHANGE = 6, /* a page change is about to happen; parameter: the target page */
    QV_EVENT_MINIMISED = 7,
    QV_EVENT_RESTORED = 8
};

/* Requests of the InterfaceAccess callback. */
enum {
    QV_IA_PAGE_TITLES = 3,   /* every page's title but the master page's, each + CR LF */
    QV_IA_SUBROUTINES = 5,   /* the labels of the subroutine script, each + CR LF */
    QV_IA_VERSION = 6,       /* the interface version, "411.4" */
    QV_IA_OBJECT_HANDLE = 7, /* *text names an object: its window id in decimal, or "0" */
    QV_IA_SHOW_ERROR = 9,    /* *text is shown in the error box; returns false */
    QV_IA_PAGE_PICTURE = 11  /* *text names a page: the address of a qvPicture of it, in decimal */
};

/* A rectangle: right and bottom exclusive. */
typedef struct qvRect {
    int32_t left, top, right, bottom;
} qvRect;

/* A picture: 32-bit pixels 0xAARRGGBB, rows `stride` bytes apart. Owned by the player. */
typedef struct qvPicture {
    int32_t width;
    int32_t height;
    int32_t stride;
    const uint32_t* pixels;
} qvPicture;

/* Where an effect draws. `draw` copies the part `source` of the new picture
 * (picture coordinates) to the screen point (x, y) and shows it; `pause`
 * waits `milliseconds` while the program stays responsive. */
typedef struct qvTarget {
    void* context;
    void (*draw)(void* context, const qvRect* source, int32_t x, int32_t y);
    void (*pause)(void* context, int32_t milliseconds);
} qvTarget;

/* Callbacks the player hands to the plug-in. */
typedef void (*qvAddActionProc)(int32_t code, const char* name, const char* unused,
                                const uint8_t* types, int32_t highIndex, uint8_t count);
typedef void (*qvAddFileProc)(const char* first, const char* second);
typedef void (*qvGetVariableProc)(const char* name, char** value);
typedef void (*qvSetVariableProc)(const char* name, const char* value);
typedef void (*qvPlayActionProc)(const char* script);
typedef qvBool (*qvInterfaceAccessProc)(int32_t request, char** text);
typedef void (*qvAddEffectProc)(int32_t id, const char* name);

/*
 * Exports. qvInitPlugIn is required; the others are optional.
 *
 * qvInitPlugIn(mainWindow, &name, &second, &third): mainWindow is the main
 *   window's id (an X11 window id, 0 where there is none). The plug-in stores
 *   its name (required, at most QV_MAX_NAME bytes) and two further strings the
 *   player only frees. Returns true when the plug-in can run.
 * qvRegisterScriptProcessor(PlayAction): runs script text (lines separated by
 *   CR LF) at once, with no owner object.
 * qvRegisterInterfaceAccess(InterfaceAccess): see the QV_IA_ requests.
 *   A true result stores a new string through the in/out pointer.
 * qvRegisterEffect(AddEffect): the plug-in registers its transition effects.
 * qvRegisterPlugIn(AddAction, AddFile, GetVariable, SetVariable): the plug-in
 *   registers its commands: AddAction(code, name, unused, types, highIndex,
 *   count) where types[0..count-1] are the argument types, highIndex is the
 *   highest valid index of `types` and count at most 10. Blanks are removed
 *   from the name; a code of 0 registers nothing. A command whose name is
 *   a built-in command's is never reached. AddFile does nothing.
 * qvExecAction(code, params, highIndex): runs the plug-in's command `code`.
 *   params[i - 1] holds argument i as prepared (variables substituted,
 *   numbers evaluated, files made available on disk); slots past the
 *   command's argument count are NULL; highIndex is 9. The player frees every
 *   slot afterwards: a plug-in may replace a slot by its own malloc()ed
 *   string. Results go back through SetVariable.
 * qvMessage(event, parameter): a program event (QV_EVENT_).
 * qvRenderEffect(id, picture, target, rect, speed): plays effect `id`
 *   revealing `picture` in `rect` of the target; speed 0 (slow) to 10.
 *   Returns true when it has drawn the picture completely; false makes the
 *   player copy the picture plainly.
 * qvEditAction: looked up for the authoring tool; the player never calls it.
 */
#define QV_MAX_NAME 255
#define QV_MAX_COMMANDS 10000
#define QV_MAX_EFFECTS 1000

typedef qvBool (*qvInitPlugInProc)(uintptr_t mainWindow, char** name, char** second, char** third);
typedef void (*qvRegisterPlugInProc)(qvAddActionProc addAction, qvAddFileProc addFile,
                                     qvGetVariableProc getVariable, qvSetVariableProc setVariable);
typedef void (*qvRegisterScriptProcessorProc)(qvPlayActionProc playAction);
typedef void (*qvRegisterInterfaceAccessProc)(qvInterfaceAccessProc interfaceAccess);
typedef void (*qvRegisterEffectProc)(qvAddEffectProc addEffect);
typedef void (*qvEditActionProc)(int32_t code, char** params);
typedef void (*qvExecActionProc)(int32_t code, char** params, int32_t highIndex);
typedef void (*qvMessageProc)(int32_t event, int32_t parameter);
typedef qvBool (*qvRenderEffectProc)(int32_t id, const qvPicture* picture, const qvTarget* target,
                                     const qvRect* rect, int32_t speed);

/* Export names. The decorated ("stdcall" flavour) names: leading underscore,
 * the name, "@" and the argument bytes of the original convention. */
#define QV_STDCALL_NAME(name, bytes) "_" #name "@" #bytes
#define QV_INIT_NAME "qvInitPlugIn"
#define QV_INIT_STDCALL QV_STDCALL_NAME(qvInitPlugIn, 16)
#define QV_REGISTER_NAME "qvRegisterPlugIn"
#define QV_REGISTER_STDCALL QV_STDCALL_NAME(qvRegisterPlugIn, 16)
#define QV_SCRIPT_NAME "qvRegisterScriptProcessor"
#define QV_SCRIPT_STDCALL QV_STDCALL_NAME(qvRegisterScriptProcessor, 4)
#define QV_ACCESS_NAME "qvRegisterInterfaceAccess"
#define QV_ACCESS_STDCALL QV_STDCALL_NAME(qvRegisterInterfaceAccess, 4)
#define QV_EFFECT_NAME "qvRegisterEffect"
#define QV_EFFECT_STDCALL QV_STDCALL_NAME(qvRegisterEffect, 4)
#define QV_EDIT_NAME "qvEditAction"
#define QV_EDIT_STDCALL QV_STDCALL_NAME(qvEditAction, 8)
#define QV_EXEC_NAME "qvExecAction"
#define QV_EXEC_STDCALL QV_STDCALL_NAME(qvExecAction, 8)
#define QV_MESSAGE_NAME "qvMessage"
#define QV_MESSAGE_STDCALL QV_STDCALL_NAME(qvMessage, 8)
#define QV_RENDER_NAME "qvRenderEffect"
#define QV_RENDER_STDCALL QV_STDCALL_NAME(qvRenderEffect, 32)

#ifdef __cplusplus
}
#endif

#endif /* QUARVEL_PLUGIN_H */
