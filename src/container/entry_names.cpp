/*
 * Folds and compares names under the current code page, and looks up a file on disk by such a
 * name. The folder search returns at once on an exact match and otherwise keeps the first name
 * that differs only in case, so it may have to walk the whole folder.
 */
#include "container/entry_names.h"

#include "platform/codepage.h"

namespace quarvel::container {

std::string FoldedName(std::string_view name) {
    return platform::CurrentCodePage().upper(name);
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::CurrentCodePage().equalsNoCase(a, b);
}

std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder,
                                                  std::string_view fileName) {
    const platform::CodePage& page = platform::CurrentCodePage();
    std::optional<std::filesystem::path> found;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and
    // whatever was found so far is returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Host names are UTF-8; publication names are code-page bytes.
        const std::string name = page.fromUtf8(it->path().filename().string());
        if (name == fileName) {
            return it->path();
        }
        if (!found && page.equalsNoCase(name, fileName)) {
            found = it->path();
        }
    }
    return found;
}

} // namespace quarvel::container
