#pragma once
// The engine's only window on the rest of the player.
//
// The script engine never sees a widget, a page or a file system: everything
// it needs from the running publication goes through the services the host
// hands out, one small interface per service (engine/services/). The shell
// implements them on the main window; tests implement them with a fake.
// Every call happens on the user-interface thread and may re-enter the
// engine (a dialog or a message pump can run further scripts), so callers
// keep no references into engine state across a call.
//
// Texts are bytes in the publication's code page. Paths are in the Windows
// view that publications see ("Z:\home\ann\titles\"); mapping them to host
// paths is the host's job. No call throws.
//
// A new service (media, printing, programs, popups, plug-ins …) is a new
// header in engine/services/ holding one interface of pure virtual methods
// and the value types they take, plus one accessor here; every host then
// fails to compile until it provides it (docs/DEVELOPMENT.md, "Adding a host
// service").

#include "engine/services/clipboard.h"
#include "engine/services/clock.h"
#include "engine/services/diagnostics.h"
#include "engine/services/dialogs.h"
#include "engine/services/event_loop.h"
#include "engine/services/files.h"
#include "engine/services/mail.h"
#include "engine/services/main_window.h"
#include "engine/services/media.h"
#include "engine/services/objects.h"
#include "engine/services/pages.h"
#include "engine/services/popups.h"
#include "engine/services/printing.h"
#include "engine/services/programs.h"
#include "engine/services/publication.h"
#include "engine/services/system_facts.h"

namespace quarvel::engine {

class Host {
public:
    virtual ~Host() = default;

    virtual Clock& clock() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual MainWindow& mainWindow() = 0;
    virtual Publication& publication() = 0;
    virtual SystemFacts& system() = 0;
    virtual Mail& mail() = 0;
    virtual Files& files() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Pages& pages() = 0;
    virtual Objects& objects() = 0;
    virtual Printing& printing() = 0;
    virtual Media& media() = 0;
    virtual EventLoop& eventLoop() = 0;
    virtual Diagnostics& diagnostics() = 0;
    virtual Programs& programs() = 0;
    virtual Popups& popups() = 0;
};

} // namespace quarvel::engine
