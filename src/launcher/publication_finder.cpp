/*
 * Recognises publications by opening files as archives and looking for a RUNTIME.PUB entry. The
 * folder search walks a bounded part of the tree and passes each regular file to ReadPublication,
 * the same test a single file gets. File system errors come back as error codes and lead to an
 * empty or shorter result.
 */
#include "launcher/publication_finder.h"

#include "container/archive.h"
#include "platform/codepage.h"

#include <algorithm>

namespace quarvel::launcher {
namespace {

constexpr int kFolderDepth = 3;
constexpr int kFilesLooked = 4000;

std::string TitleOf(const container::Archive& archive) {
    const container::TextEntry definition = container::LoadTextEntry(archive, "RUNTIME.PUB");
    for (const std::string& line : definition.lines) {
        // The key must be all upper or all lower case. "TITLE=Atlas" gives "Atlas", while a bare
        // "TITLE=" is passed over and the search goes on.
        if (line.size() > 6 &&
            (line.compare(0, 6, "TITLE=") == 0 || line.compare(0, 6, "title=") == 0)) {
            return platform::CurrentCodePage().toUtf8(line.substr(6));
        }
    }
    return {};
}

} // namespace

std::optional<FoundPublication> ReadPublication(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    container::Archive archive;
    if (container::OpenArchive(archive, file) != container::kArchiveOk ||
        container::FindEntry(archive, "RUNTIME.PUB") == nullptr) {
        return std::nullopt;
    }
    FoundPublication found{file, TitleOf(archive)};
    if (found.title.empty()) {
        found.title = file.filename().string();
    }
    return found;
}

std::vector<FoundPublication> FindPublications(const std::filesystem::path& folder) {
    std::vector<FoundPublication> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    int looked = 0;
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Entries directly in `folder` have depth 0, so folder/a/b/x at depth 2 is still looked
        // at, but a folder at that depth is not entered.
        if (it.depth() >= kFolderDepth - 1) {
            it.disable_recursion_pending();
        }
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) {
            continue;
        }
        // Folders are not counted; the 4001st regular file ends the search, and what was found so
        // far is kept.
        if (++looked > kFilesLooked) {
            break;
        }
        if (auto publication = ReadPublication(it->path())) {
            found.push_back(std::move(*publication));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const FoundPublication& a, const FoundPublication& b) { return a.file < b.file; });
    return found;
}

} // namespace quarvel::launcher
