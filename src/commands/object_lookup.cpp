#include "commands/object_lookup.h"

#include "engine/host.h"
#include "engine/script_runner.h"
#include "platform/messages.h"

#include <string>

namespace quarvel::commands {

engine::PageObject* FindObjectOrReport(const engine::CommandContext& c, std::string_view name) {
    engine::PageObject* object = c.host().objects().findObject(name);
    if (object == nullptr) {
        c.SetLastError("\"" + std::string(name) + "\"||" +
                       platform::Message(platform::msg::ObjectDoesNotExist));
    }
    return object;
}

} // namespace quarvel::commands
