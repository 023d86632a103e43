#pragma once
// What the command line asks of the whole run, for the parts of the player
// that act on it (script tracing, page snapshots, headless reports).

#include <string>

namespace quarvel::shell {

struct PlayerOptions {
    bool headless = false;
    bool trace = false;      // every script line run goes to standard error
    std::string snapshotDir; // empty: no page snapshots
    std::string printToDir;  // empty: print jobs go to the system's printers
};

void SetPlayerOptions(PlayerOptions options);
const PlayerOptions& CurrentPlayerOptions();

} // namespace quarvel::shell
