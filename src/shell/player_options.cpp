/*
 * Holds the run's options in one function-local static, which has the struct's defaults until set.
 */
#include "shell/player_options.h"

namespace quarvel::shell {
namespace {

PlayerOptions& Options() {
    static PlayerOptions options;
    return options;
}

} // namespace

void SetPlayerOptions(PlayerOptions options) {
    Options() = std::move(options);
}

const PlayerOptions& CurrentPlayerOptions() {
    return Options();
}

} // namespace quarvel::shell
