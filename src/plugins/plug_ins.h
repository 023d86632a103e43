#pragma once
// The loaded plug-ins of the running publication. Each one is a command group
// of kind 1 in the engine's command table plus its library and entry points.
// Loading gives a code 0 to 5; commands run through `Execute`; program events
// go to every plug-in in load order; effects render through the transition
// engine; at the end every group is removed and every library closed, the
// last loaded first.
//
// The callbacks a plug-in receives are plain C functions without a context
// argument, so they reach the one live `PlugIns` through a process-wide
// pointer; while none is live (before loading, after unloading) every
// callback refuses and returns at once.

#include "engine/command_table.h"
#include "plugins/shared_library.h"
#include "quarvel/plugin.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::engine {
class ScriptEngine;
struct CommandContext;
} // namespace quarvel::engine

namespace quarvel::container {
class Archive;
} // namespace quarvel::container

namespace quarvel::pages {
class TransitionTarget;
} // namespace quarvel::pages

namespace quarvel::plugins {

// LoadPlugIn's codes.
inline constexpr int kLoaded = 0;
inline constexpr int kMissing = 1;
inline constexpr int kNotAPlugIn = 2;
inline constexpr int kAlreadyLoaded = 3;
inline constexpr int kNameConflict = 4;
inline constexpr int kCannotLoad = 5;

// The message of a code 1 to 5 (empty for others).
std::string LoadErrorMessage(int code);

struct EffectRec {
    std::string Name;
    std::int32_t ID = 0;
};

struct PlugInEntryPoints {
    qvEditActionProc edit = nullptr;
    qvExecActionProc exec = nullptr;
    qvMessageProc message = nullptr;
    qvRenderEffectProc render = nullptr;
};

struct LoadedPlugIn {
    engine::ActionGroupRec* group = nullptr;
    std::filesystem::path path;
    SharedLibrary library;
    PlugInEntryPoints entries;
    std::vector<EffectRec> effects;
    bool stdcallFlavour = false;
    bool tooManyNoted = false; // the note on too many commands was given
};

// What the plug-ins need of the player beyond the engine.
struct PlugInHost {
    std::uintptr_t mainWindow = 0;
    // The error box with the publication's error title.
    std::function<void(std::string_view text)> showError;
    // A one-line note on standard error.
    std::function<void(std::string_view text)> notice;
    // A file argument made available on disk (host path); empty when nowhere.
    std::function<std::string(std::string_view name)> fileOnDisk;
    // Page titles (master page excluded), an object's window id, a page drawn.
    std::function<std::vector<std::string>()> pageTitles;
    std::function<std::optional<std::int64_t>(std::string_view name)> objectHandle;
    std::function<QImage(std::string_view page)> pagePicture;
};

class PlugIns {
public:
    PlugIns(engine::ScriptEngine& engine, PlugInHost host);
    PlugIns(const PlugIns&) = delete;
    PlugIns& operator=(const PlugIns&) = delete;
    ~PlugIns();

    // Every plug-in entry of the archive in directory order, support files
    // first; entries are written into `privateFolder`, size-0 entries are
    // taken from `publicationFolder`. Errors are shown and loading goes on.
    void LoadPlugIns(container::Archive& archive, const std::filesystem::path& publicationFolder,
                     const std::filesystem::path& privateFolder);
    // Loads one library (host path): 0 or an error code 1 to 5.
    int LoadPlugIn(const std::filesystem::path& path);

    // Runs a plug-in command whose arguments are prepared.
    void Execute(engine::CommandContext& context);
    void Broadcast(int code, int parameter);
    // Plays a plug-in effect; false when none of that name draws.
    bool RenderEffect(std::string_view name, const QImage& picture, pages::TransitionTarget& target,
                      int speed, const QRect& rect);
    const EffectRec* FindEffect(std::string_view name, const LoadedPlugIn** owner = nullptr) const;

    // Removes every group and closes its library, the last loaded first.
    void UnloadAll();

    const std::list<LoadedPlugIn>& Loaded() const { return loaded_; }

    // --- what the C callbacks call (the live instance only) -----------------
    static PlugIns* Live();
    void addAction(std::int32_t code, std::string_view name, const std::uint8_t* types,
                   std::int32_t highIndex, int count);
    void addEffect(std::int32_t id, std::string_view name);
    void getVariable(std::string_view name, char** value);
    void setVariable(std::string_view name, std::string_view value);
    void playAction(std::string_view script);
    bool interfaceAccess(std::int32_t request, char** text);

private:
    int loadLibrary(const std::filesystem::path& path);
    void removePlugIn(std::list<LoadedPlugIn>::iterator plugIn);
    void loadEntryFile(const std::filesystem::path& file, std::string_view shownName);

    engine::ScriptEngine& engine_;
    PlugInHost host_;
    std::list<LoadedPlugIn> loaded_;
    LoadedPlugIn* current_ = nullptr; // the group registration callbacks go to
    QImage pagePicture_;              // what the last page-picture request drew
    qvPicture pagePictureRecord_{};
};

} // namespace quarvel::plugins
