// The engine host's file-open and file-save boxes: Windows-view paths in
// and out, the host's file system behind them.

#include "dialogs/file_boxes.h"
#include "dialogs/headless_dialogs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "shell/engine_host.h"

#include <filesystem>
#include <system_error>

namespace quarvel::shell {
namespace {

QString HostFolder(std::string_view windowsFolder) {
    if (windowsFolder.empty()) {
        return {};
    }
    const platform::HostPath host = platform::ToHostPath(windowsFolder);
    return host.ok() ? QString::fromStdString(host.path.string()) : QString();
}

// The chosen paths in the Windows view, joined by ";". A headless answer
// may already be a Windows path; a host path is turned into one.
std::optional<std::string> WindowsPaths(const std::optional<QStringList>& chosen) {
    if (!chosen) {
        return std::nullopt;
    }
    std::string joined;
    for (const QString& path : *chosen) {
        std::string windows;
        if (path.startsWith(u'/')) {
            windows = platform::ToWindowsPath(std::filesystem::path(path.toStdString()))
                          .value_or(std::string());
        } else {
            windows = platform::CurrentCodePage().fromUnicode(path);
        }
        if (windows.empty()) {
            continue;
        }
        joined += joined.empty() ? "" : ";";
        joined += windows;
    }
    if (joined.empty()) {
        return std::nullopt;
    }
    return joined;
}

} // namespace

std::optional<std::string> EngineHost::fileOpenBox(const engine::FileBoxRequest& request) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    dialogs::FileBox box;
    box.title = codePage.toUnicode(request.title);
    box.filter = codePage.toUnicode(request.filter);
    box.folder = HostFolder(request.folder);
    box.shown = codePage.toUnicode(request.folder);
    box.multiple = request.multiple;
    return WindowsPaths(dialogs::RunFileBox(box));
}

std::optional<std::string> EngineHost::fileSaveBox(const engine::FileBoxRequest& request) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    dialogs::FileBox box;
    box.title = codePage.toUnicode(request.title);
    box.filter = codePage.toUnicode(request.filter);
    box.save = true;
    box.shown = codePage.toUnicode(request.fileName);
    // A default naming a folder opens there with no name; otherwise its
    // folder part is the folder and its name part the proposed name.
    const QString whole = HostFolder(request.fileName);
    std::error_code error;
    if (!whole.isEmpty() && std::filesystem::is_directory(whole.toStdString(), error)) {
        box.folder = whole;
    } else {
        box.folder = HostFolder(platform::FolderPart(request.fileName));
        box.fileName = codePage.toUnicode(platform::FileNamePart(request.fileName));
    }
    return WindowsPaths(dialogs::RunFileBox(box));
}

} // namespace quarvel::shell
