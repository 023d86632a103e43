#include "commands/article_commands.h"

#include "engine/host.h"
#include "engine/script_runner.h"
#include "platform/messages.h"

namespace quarvel::commands {
namespace {

// ArticleJumpTo "name", "bookmark". A missing object is error 251.
void ArticleJumpTo(engine::CommandContext& c) {
    if (!c.host().pages().articleJumpTo(c.P(1), c.P(2))) {
        c.SetLastError("\"" + c.P(1) + "\"||" + platform::Message(251));
    }
}

} // namespace

void RegisterArticleCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::ArticleJumpTo, &ArticleJumpTo);
}

} // namespace quarvel::commands
