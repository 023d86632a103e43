// Turning a name written in the publication into a path: an archive entry
// (extracted), a disk file, or a file of that name somewhere below the
// executable's folder.

#include "container/archive.h"
#include "container/entry_names.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <optional>

namespace quarvel::container {

namespace {

namespace fs = std::filesystem;

// The folder's own files first, then each subfolder not beginning with "."
// in listing order, depth first. Linked folders are not entered, so a link
// back up the tree cannot make the search endless.
std::optional<fs::path> searchFolder(const fs::path& folder, std::string_view fileName) {
    std::vector<fs::path> subfolders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& item = *it;
        std::error_code typeError;
        // Host names are UTF-8; publication names are code-page bytes.
        const auto name = platform::CurrentCodePage().fromUtf8(item.path().filename().string());
        if (item.is_symlink(typeError)) {
            if (SameName(name, fileName) && item.is_regular_file(typeError)) {
                return item.path();
            }
            continue;
        }
        if (item.is_directory(typeError)) {
            if (!name.starts_with('.')) {
                subfolders.push_back(item.path());
            }
        } else if (SameName(name, fileName) && item.is_regular_file(typeError)) {
            return item.path();
        }
    }
    for (const auto& subfolder : subfolders) {
        if (auto found = searchFolder(subfolder, fileName)) {
            return found;
        }
    }
    return std::nullopt;
}

} // namespace

ResolveResult ResolveFile(Archive& archive, std::string_view name) {
    ResolveResult result;
    if (Entry* entry = FindEntry(archive, name)) {
        ExtractResult extracted = ExtractEntry(archive, *entry);
        result.code = extracted.code;
        result.path = std::move(extracted.path);
        result.errorCode = extracted.error;
        return result;
    }
    if (!name.empty()) {
        fs::path path = archive.hostPathOf(name);
        std::error_code error;
        if (fs::exists(path, error) && !fs::is_directory(path, error)) {
            result.code = 2;
            result.path = std::move(path);
            return result;
        }
    }
    const std::string fileName = platform::FileNamePart(name);
    if (!fileName.empty() && !archive.executableFolder().empty()) {
        if (auto found = searchFolder(archive.executableFolder(), fileName)) {
            result.code = 2;
            result.path = std::move(*found);
            return result;
        }
    }
    result.errorCode = 2;
    return result;
}

} // namespace quarvel::container
