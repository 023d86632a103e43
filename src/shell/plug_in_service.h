#pragma once
// The publication's plug-ins on the main window: loaded once the start page
// is chosen (their files written into a private folder of this run), told of
// the program's events, and unloaded when the window closes or another
// publication replaces this one.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace quarvel::plugins {
class PlugIns;
} // namespace quarvel::plugins

namespace quarvel::shell {

class EngineHost;
class TWorkForm;

class PlugInService {
public:
    PlugInService(TWorkForm& form, EngineHost& host);
    PlugInService(const PlugInService&) = delete;
    PlugInService& operator=(const PlugInService&) = delete;
    ~PlugInService();

    // Loads every plug-in of the publication and tells them it is shown.
    void load();
    // A program event (1 to 8) to every plug-in.
    void event(int code, int parameter = 0);
    // Removes every plug-in and the files written for them.
    void unload();

private:
    class WindowStateWatcher;

    TWorkForm& form_;
    EngineHost& host_;
    std::unique_ptr<plugins::PlugIns> plugIns_;
    std::filesystem::path folder_;
    std::unique_ptr<WindowStateWatcher> stateWatcher_;
};

} // namespace quarvel::shell
