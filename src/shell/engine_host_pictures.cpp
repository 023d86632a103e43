// The engine host's picture and animator objects (GIFPlay, GIFStop,
// PictureMagnify): found by name on the pages, then driven by their class.

#include "objects/animator.h"
#include "objects/picture.h"
#include "shell/engine_host.h"
#include "shell/find_page_object.h"
#include "shell/work_form.h"

namespace quarvel::shell {
namespace {

using engine::ObjectCommandOutcome;

// Looks the name up, then casts the object to Class; the action runs only when both succeed. A
// name that exists but belongs to another class therefore gives OtherClass, not NotFound, and the
// object is left alone. Objects of classes derived from Class are accepted too.
template <typename Class, typename Action>
ObjectCommandOutcome OnObject(const pages::TQVPageList* pages, std::string_view name,
                              Action action) {
    objects::TQuarvelObj* object = FindPageObject(pages, name);
    if (object == nullptr) {
        return ObjectCommandOutcome::NotFound;
    }
    auto* target = dynamic_cast<Class*>(object);
    if (target == nullptr) {
        return ObjectCommandOutcome::OtherClass;
    }
    action(*target);
    return ObjectCommandOutcome::Done;
}

} // namespace

// Done tells the script only that PlayGif was called; the loop count is passed on as given.
ObjectCommandOutcome EngineHost::gifPlay(std::string_view name, long long loops) {
    return OnObject<objects::TQuarvelAnimator>(
        form_.pageList(), name, [loops](objects::TQuarvelAnimator& a) { a.PlayGif(loops); });
}

ObjectCommandOutcome EngineHost::gifStop(std::string_view name) {
    return OnObject<objects::TQuarvelAnimator>(
        form_.pageList(), name, [](objects::TQuarvelAnimator& a) { a.StopGif(true); });
}

// The percentage reaches setZoomFactor unconverted, so 150 arrives as 150, not 1.5.
ObjectCommandOutcome EngineHost::pictureMagnify(std::string_view name, long long percent) {
    return OnObject<objects::TQuarvelPicture>(
        form_.pageList(), name,
        [percent](objects::TQuarvelPicture& p) { p.setZoomFactor(percent); });
}

} // namespace quarvel::shell
