#pragma once
// The engine's media service on the main window: flics play on the current
// page's background, cartoons move over the window's client area, and
// StopMedia reaches the media list. It also ties the players to the
// window's life: flics stop when their page is left, cartoons are
// suspended around every page change, and --snapshot gets a picture of the
// page area after every frame a player draws. Sound and video files are
// resolved here (a file in the publication is extracted first) and play
// through the media devices; a video shows in the page container.

#include "engine/services/media.h"

#include <filesystem>

namespace quarvel::pages {
class PageNavigator;
}

namespace quarvel::shell {

class TWorkForm;

class MediaService final : public engine::Media {
public:
    explicit MediaService(TWorkForm& form);
    ~MediaService();
    MediaService(const MediaService&) = delete;
    MediaService& operator=(const MediaService&) = delete;

    // Page changes suspend the cartoons and stop the flics of the page left.
    void attach(pages::PageNavigator& navigator);

    void playFlic(const engine::FlicPlay& request) override;
    void playCartoon(const engine::CartoonPlay& request) override;
    void stopMedia(std::string_view what) override;
    std::string playSound(std::string_view file, std::string_view options) override;
    std::string playVideo(const engine::VideoPlay& request) override;
    engine::DeviceCommandResult deviceCommand(std::string_view command) override;
    void playTone(int frequency) override;
    void systemSound(std::string_view name) override;
    int volume(std::string_view line) override;
    void setVolume(std::string_view line, int volume) override;

private:
    // The file as a host path; empty with `error` set when it is missing.
    std::filesystem::path resolve(std::string_view file, std::string& error);

    TWorkForm& form_;
};

} // namespace quarvel::shell
