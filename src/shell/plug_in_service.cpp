/*
 * Carries a publication's plug-ins from loading to removal. load() builds the callbacks through
 * which they reach the form, the engine and the archive, loads them, hooks page navigation and
 * then announces the start. The navigation hook and the window-state watcher both feed event(),
 * which does nothing while no plug-ins are held. load() begins with unload(), so it can be called
 * again when the publication changes, and the destructor unloads as well.
 */
#include "shell/plug_in_service.h"

#include "container/archive.h"
#include "engine/script_runner.h"
#include "pages/navigation.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "platform/paths.h"
#include "plugins/plug_ins.h"
#include "shell/engine_host.h"
#include "shell/work_form.h"

#include <QEvent>
#include <QObject>
#include <QWindowStateChangeEvent>
#include <cstdlib>
#include <system_error>

namespace quarvel::shell {
namespace {

// A fresh folder of this run, readable by the user alone, below the user's
// private temporary folder: no other user can swap a library in it between
// writing and loading.
std::filesystem::path MakePrivateFolder() {
    std::string pattern = (platform::HostTempDirectory() / "plugins-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's, which is why the pattern is a modifiable
    // string. On failure the path returned is empty.
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

} // namespace

// Minimising and restoring the main window become plug-in events 7 and 8.
class PlugInService::WindowStateWatcher : public QObject {
public:
    explicit WindowStateWatcher(PlugInService& service) : service_(service) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // The event carries only the old state; the window already has the new one. Comparing
            // the minimised bit alone means that going from normal to maximised sends nothing.
            const bool was = (change->oldState() & Qt::WindowMinimized) != 0;
            const bool is =
                (static_cast<QWidget*>(watched)->windowState() & Qt::WindowMinimized) != 0;
            if (is && !was) {
                service_.event(QV_EVENT_MINIMISED);
            } else if (was && !is) {
                service_.event(QV_EVENT_RESTORED);
            }
        }
        // False lets the form handle the event as usual.
        return false;
    }

private:
    PlugInService& service_;
};

PlugInService::PlugInService(TWorkForm& form, EngineHost& host)
    : form_(form), host_(host), stateWatcher_(std::make_unique<WindowStateWatcher>(*this)) {
    form_.installEventFilter(stateWatcher_.get());
}

PlugInService::~PlugInService() {
    // The watcher goes first, so that no window change is broadcast while the plug-ins are being
    // removed.
    form_.removeEventFilter(stateWatcher_.get());
    unload();
}

void PlugInService::load() {
    unload();
    plugins::PlugInHost host;
    host.mainWindow = static_cast<std::uintptr_t>(host_.windowHandle());
    host.showError = [this](std::string_view text) { host_.showError(text); };
    host.notice = [this](std::string_view text) { host_.notice(text); };
    host.fileOnDisk = [](std::string_view name) -> std::string {
        container::Archive& archive = container::PublicationArchive();
        if (!archive.isOpen()) {
            return {};
        }
        const container::ResolveResult found = container::ResolveFile(archive, name);
        return found.code != 0 && found.code != 100 ? found.path.string() : std::string();
    };
    host.pageTitles = [this] {
        std::vector<std::string> titles;
        const std::vector<std::string> names = form_.pageNames();
        // Index 0 is left out: the names A, B, C give the titles B, C. An empty list gives no
        // titles.
        for (std::size_t i = 1; i < names.size(); ++i) {
            titles.push_back(names[i]);
        }
        return titles;
    };
    host.objectHandle = [this](std::string_view name) -> std::optional<std::int64_t> {
        if (engine::ScriptObject* object = host_.objects().findObject(name)) {
            return host_.objects().objectHandle(*object);
        }
        return std::nullopt;
    };
    host.pagePicture = [this](std::string_view name) -> QImage {
        pages::TQVPageList* pages = form_.pageList();
        if (pages == nullptr) {
            return {};
        }
        // An unknown name gives a negative index and so a null image, as does a form without a
        // page list.
        const int index = pages->IndexOfName(name);
        return index >= 0 ? pages::ComposePage(*pages, index) : QImage();
    };
    plugIns_ = std::make_unique<plugins::PlugIns>(host_.engine(), std::move(host));

    folder_ = MakePrivateFolder();
    container::Archive& archive = container::PublicationArchive();
    plugIns_->LoadPlugIns(archive, form_.executable().parent_path(), folder_);

    // The hook captures this service, so unload() has to clear it before the service goes.
    if (pages::PageNavigator* navigator = form_.session().navigator()) {
        navigator->hooks().plugInEvent = [this](int code, int parameter) {
            event(code, parameter);
        };
    }
    // Sent last, when the plug-ins are loaded and the navigation hook is in place.
    event(QV_EVENT_SHOWN);
}

void PlugInService::event(int code, int parameter) {
    if (plugIns_) {
        plugIns_->Broadcast(code, parameter);
    }
}

// The order matters: the hook is cleared while the plug-ins still exist, they are destroyed next,
// and only then is the folder that was given to them for their files deleted. A second call finds
// both members empty and does nothing.
void PlugInService::unload() {
    if (plugIns_) {
        if (pages::PageNavigator* navigator = form_.session().navigator()) {
            navigator->hooks().plugInEvent = {};
        }
        plugIns_.reset();
    }
    if (!folder_.empty()) {
        std::error_code error;
        // The overload with an error code keeps a failed deletion from throwing, which matters
        // because the destructor comes through here.
        std::filesystem::remove_all(folder_, error);
        folder_.clear();
    }
}

} // namespace quarvel::shell
