// The key text of SendKeys from a script: preparing and reading any bytes
// never crashes, and every stroke is a character or a name of the table.
#include "commands/send_keys.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
char32_t Latin1(unsigned char byte) {
    return byte;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view keys(reinterpret_cast<const char*>(data), size);
    const quarvel::commands::KeyPlan plan =
        quarvel::commands::PlanKeys(quarvel::commands::PrepareKeys(keys), &Latin1);
    for (const quarvel::engine::KeyStroke& stroke : plan.strokes) {
        if (stroke.kind == quarvel::engine::KeyStroke::Kind::Named &&
            !quarvel::commands::IsKeyName(stroke.name)) {
            std::abort();
        }
    }
    (void)quarvel::commands::PlanKeys(keys, &Latin1);
    return 0;
}
