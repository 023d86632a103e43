#pragma once
// The desktop opener: addresses, documents and folders open with the
// handler the desktop chose for them, through `xdg-open` as found on PATH
// (tests put a recording opener first on PATH). One place for everything
// the player hands to the desktop: links, documents, help files.

#include <QString>

namespace quarvel::shell {

// Hands `target` (a URL, or a host path of a file or folder) to the opener
// and waits a few seconds, processing events, for its verdict: false when
// the opener is missing or reported failure, true when it succeeded or is
// still busy handing the target on (it then finishes on its own).
bool OpenWithDesktopOpener(const QString& target);

} // namespace quarvel::shell
