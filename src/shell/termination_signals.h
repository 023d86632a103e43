#pragma once
// SIGINT, SIGTERM and SIGHUP end the run through the close path (without
// vetoes), so extracted files, fonts and the display mode are cleaned up as
// at a normal end.

#include <functional>

namespace quarvel::shell {

// Installs the handlers; `endRun` is called on the UI thread, once per signal.
void EndRunOnTerminationSignals(std::function<void()> endRun);
// True once one of these signals arrived (also before the event loop runs,
// while the publication still loads).
bool TerminationSignalled();

} // namespace quarvel::shell
