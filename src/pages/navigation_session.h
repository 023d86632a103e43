#pragma once
// The running publication's side of navigation: the main window's seven
// action handlers (object events become scripts of the engine), what page
// objects ask of the running program (variables, pictures, settings), the
// page navigator with its transitions, and the variable broadcast to every
// object of every page.
//
// The main window creates the session before the publication is loaded
// (objects are wired to it as they are created, and reach it as the host of
// the page list it runs) and attaches the script engine once that exists;
// until then events run nothing.

#include "objects/object_events.h"
#include "objects/object_host.h"
#include "pages/navigation.h"
#include "pages/transition_overlay.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

namespace quarvel::engine {
class ScriptEngine;
}

namespace quarvel::pages {

class TQVPageList;

class NavigationSession : public objects::ObjectEventSink, public objects::ObjectHost {
public:
    explicit NavigationSession(TQVPageList& pages);
    ~NavigationSession() override;

    // Connects the engine, applies the publication's page actions and sends
    // OM_START to every object.
    void attach(engine::ScriptEngine& engine, std::string pageChangeAction,
                std::string startupAction, bool showMarquee);
    bool attached() const { return engine_ != nullptr; }
    // Null until attached.
    PageNavigator* navigator() { return navigator_.get(); }
    TransitionPresenter& presenter() { return presenter_; }

    // OM_VARIABLECHANGED to the objects of every page; without a value the
    // current one is read.
    void broadcastVariable(std::string_view bracketedName, const std::optional<std::string>& value);

    // --- objects::ObjectEventSink ---
    void RunClickAction(objects::TQuarvelObj& sender) override;
    void RunEnterAction(objects::TQuarvelObj& sender) override;
    void RunExitAction(objects::TQuarvelObj& sender) override;
    void RunDoneAction(objects::TQuarvelObj& sender, std::string_view linkAction) override;
    void RunCancelAction(objects::TQuarvelObj& sender) override;
    void RunPlayAction(objects::TQuarvelObj& sender) override;
    void RunHyperlink(objects::TQuarvelObj& sender, std::string_view code) override;

    // --- objects::ObjectHost ---
    std::string substitute(std::string_view text) override;
    bool showMarquee() const override { return showMarquee_; }
    void setVariable(std::string_view name, std::string_view value) override;
    std::string variable(std::string_view name) override;
    QImage picture(const std::string& name, bool* placeholder) override;
    container::ImageCache* imageCache() override;
    std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& name,
                                                       std::size_t limit) override;
    bool switchingPublication() const override { return switching_; }
    std::optional<std::string> textFile(std::string_view name) override;
    objects::RichTextSettings richTextSettings() const override { return richText_; }
    void setRichTextSettings(objects::RichTextSettings settings) {
        richText_ = std::move(settings);
    }
    // Set while another publication is read in place of the running one.
    void setSwitchingPublication(bool switching) { switching_ = switching; }
    bool startingUp() const override { return startingUp_; }
    // Cleared at the end of the first showing of the main window.
    void setStartingUp(bool startingUp) { startingUp_ = startingUp; }

private:
    void runAction(objects::TQuarvelObj& sender, objects::ActionHandler handler,
                   std::string_view origin);
    void run(std::string_view text, const objects::TQuarvelObj& sender, std::string_view origin);

    TQVPageList& pages_;
    QPointer<TQVPageList> guard_; // null once the window has deleted its pages
    TransitionPresenter presenter_;
    engine::ScriptEngine* engine_ = nullptr;
    std::unique_ptr<PageNavigator> navigator_;
    bool showMarquee_ = false;
    bool switching_ = false;
    objects::RichTextSettings richText_;
    bool startingUp_ = true;
};

} // namespace quarvel::pages
