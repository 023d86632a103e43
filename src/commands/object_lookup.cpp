/*
 * Looks page objects up by name for the object commands and words the error when there is none.
 */
#include "commands/object_lookup.h"

#include "engine/host.h"
#include "engine/script_runner.h"
#include "platform/messages.h"

#include <string>

namespace quarvel::commands {

inline constexpr int kObjectDoesNotExist = 251;

void ReportMissingObject(engine::CommandContext& c, std::string_view name) {
    std::string text = "\"";
    text.append(name);
    text += "\"||";
    text += platform::Message(kObjectDoesNotExist);
    c.SetLastError(text);
}

engine::ScriptObject* FindObject(engine::CommandContext& c, std::string_view name) {
    engine::ScriptObject* object = c.host().objects().findObject(name);
    // Callers only need to test for nullptr; reporting again would merely repeat the text in
    // [LastError].
    if (object == nullptr) {
        ReportMissingObject(c, name);
    }
    return object;
}

} // namespace quarvel::commands
