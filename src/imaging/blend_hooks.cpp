/*
 * Holds the one shared set of blend functions, which registrations fill and the view reads.
 */
#include "imaging/blend_hooks.h"

namespace quarvel::imaging {
namespace {

// A function-local static exists before its first use, whatever order file-scope registrations run
// in.
BlendHooks& Hooks() {
    static BlendHooks hooks;
    return hooks;
}

} // namespace

const BlendHooks& CurrentBlendHooks() {
    return Hooks();
}

BlendRegistration::BlendRegistration(const BlendHooks& hooks) {
    if (hooks.constantBlend != nullptr) {
        Hooks().constantBlend = hooks.constantBlend;
    }
    if (hooks.alphaBlend != nullptr) {
        Hooks().alphaBlend = hooks.alphaBlend;
    }
}

} // namespace quarvel::imaging
