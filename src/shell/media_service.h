#pragma once
// The engine's media service on the main window: flics play on the current
// page's background, cartoons move over the window's client area, and
// StopMedia reaches the media list. It also ties the players to the
// window's life: flics stop when their page is left, cartoons are
// suspended around every page change, and --snapshot gets a picture of the
// page area after every frame a player draws.

#include "engine/services/media.h"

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

private:
    TWorkForm& form_;
};

} // namespace quarvel::shell
