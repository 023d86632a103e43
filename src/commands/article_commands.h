#pragma once
// The article command: ArticleJumpTo "name" "bookmark" shows the article's
// page when it is another one and scrolls the article to the bookmark.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterArticleCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
