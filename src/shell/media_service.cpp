#include "shell/media_service.h"

#include "media/cartoon_player.h"
#include "media/flic_player.h"
#include "media/frame_observer.h"
#include "media/media_list.h"
#include "pages/navigation.h"
#include "pages/page_list.h"
#include "shell/work_form.h"

namespace quarvel::shell {

namespace {

// The flics whose page is no longer on the screen.
void StopHiddenFlics() {
    media::MediaList& list = media::TheMediaList();
    for (const int id : list.Ids()) {
        const media::MediaEntry* entry = list.Find(id);
        if (entry != nullptr && entry->kind == media::MediaKind::Flic &&
            (entry->window == nullptr || !entry->window->isVisible())) {
            list.StopMediaEntry(id);
        }
    }
}

} // namespace

MediaService::MediaService(TWorkForm& form) : form_(form) {
    media::SetFrameObserver([this](QWidget*) { form_.writeFrameSnapshot(); });
}

MediaService::~MediaService() {
    media::SetFrameObserver({});
}

void MediaService::attach(pages::PageNavigator& navigator) {
    navigator.hooks().suspendAnimations = [] { media::SuspendCartoons(); };
    navigator.hooks().resumeAnimations = [] {
        StopHiddenFlics();
        media::ResumeCartoons(true);
    };
}

void MediaService::playFlic(const engine::FlicPlay& request) {
    pages::TQVPageList* pages = form_.pageList();
    const pages::TQVPage* page = pages != nullptr ? pages->Page(pages->PageIndex()) : nullptr;
    media::FlicRequest flic;
    flic.file = request.file;
    flic.repeatCount = request.repeatCount;
    flic.mode = media::ModeFromOptions(request.options);
    flic.x = request.x;
    flic.y = request.y;
    flic.width = request.width;
    flic.height = request.height;
    if (page != nullptr && page->Background() != nullptr) {
        flic.target = page->Background();
        flic.pageRect = page->Background()->rect();
    }
    media::PlayFlic(flic);
}

void MediaService::playCartoon(const engine::CartoonPlay& request) {
    media::CartoonRequest cartoon;
    cartoon.file = request.file;
    cartoon.window = &form_;
    if (QWidget* container = form_.pageContainer()) {
        cartoon.pageRect = QRect(container->mapTo(&form_, QPoint(0, 0)), container->size());
    }
    cartoon.mode = media::ModeFromOptions(request.options);
    cartoon.frameDelay = request.frameDelay;
    cartoon.passes = request.passes;
    cartoon.startX = request.startX;
    cartoon.startY = request.startY;
    cartoon.endX = request.endX;
    cartoon.endY = request.endY;
    media::PlayCartoon(cartoon);
}

void MediaService::stopMedia(std::string_view what) {
    media::StopMedia(what);
}

} // namespace quarvel::shell
