#pragma once
// The loop inside the player: the tour publication opened in a real main
// window (offscreen), its pages and objects built, and the script run
// through the player's own host, pump and variable notices.

#include <string>

namespace quarvel::bench {

// Seconds the script took; checks that [sum] came out as `expectedSum`.
double RunScriptInPlayer(const std::string& script, double expectedSum);

} // namespace quarvel::bench
