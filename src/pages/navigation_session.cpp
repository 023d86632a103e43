/*
 * Joins the page list, the script engine and the transition presenter of a running publication.
 * Object events arrive as action texts and leave as engine scripts, while objects fetch variables,
 * pictures and file contents from here. The session becomes the list's object host on
 * construction, before it has an engine, so code reached from objects tests engine_ for null until
 * attach sets it. The page list may be deleted before the session, which is why guard_ is checked
 * in the destructor and in the variable broadcast.
 */
#include "pages/navigation_session.h"

#include "container/archive.h"
#include "container/cursors.h"
#include "container/image_cache.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "imaging/bad_image.h"
#include "objects/object_messages.h"
#include "objects/quarvel_obj.h"
#include "pages/page_list.h"
#include "pages/picture_source.h"
#include "platform/read_file.h"

namespace quarvel::pages {

NavigationSession::NavigationSession(TQVPageList& pages)
    : pages_(pages), guard_(&pages), presenter_(pages) {
    pages_.setObjectHost(this);
}

NavigationSession::~NavigationSession() {
    // Withdraws only its own registration. If another host has been set in the meantime, that one
    // stays in place.
    if (!guard_.isNull() && &pages_.objectHost() == this) {
        pages_.setObjectHost(nullptr);
    }
}

void NavigationSession::attach(engine::ScriptEngine& engine, std::string pageChangeAction,
                               std::string startupAction, bool showMarquee) {
    engine_ = &engine;
    showMarquee_ = showMarquee;
    // Each attach builds a new navigator, so the history starts empty and StartupAction counts as
    // not yet run. Hooks set on an earlier navigator are lost with it.
    navigator_ = std::make_unique<PageNavigator>(pages_, engine);
    navigator_->setPageChangeAction(std::move(pageChangeAction));
    navigator_->setStartupAction(std::move(startupAction));
    NavigationHooks& hooks = navigator_->hooks();
    // The hooks capture `this`, which is sound because the session owns the navigator that holds
    // them. Hooks not assigned here stay empty, and the navigator skips them.
    hooks.windowVisible = [this] { return !guard_.isNull() && pages_.isVisible(); };
    hooks.aboutToSwitch = [this](bool effect) { presenter_.captureScreen(effect); };
    hooks.present = [this](const QImage& picture, const std::string& effect, int speed) {
        return presenter_.present(picture, effect, speed);
    };

    // Clickable objects show the publication's hot-spot cursor.
    if (const std::optional<QCursor> hotSpot =
            container::PublicationCursors().get(container::kHotspotCursorSlot)) {
        // The search is recursive, so objects inside groups are reached too. Those with a cursor
        // other than the pointing hand keep it, and objects created after this call are not
        // touched.
        for (objects::TQuarvelObj* object : pages_.findChildren<objects::TQuarvelObj*>()) {
            if (object->cursor().shape() == Qt::PointingHandCursor) {
                object->setCursor(*hotSpot);
            }
        }
    }

    // Sent last, when the engine and navigator are in place, so an object that answers with a
    // script or a variable lookup finds both. The loop starts at 0 to include the master page.
    objects::ObjectMessage start;
    start.id = objects::OM_START;
    for (int index = 0; index < pages_.PageCount(); ++index) {
        if (TQVPage* page = pages_.Page(index); page != nullptr && page->Background() != nullptr) {
            objects::BroadcastObjectMessage(page->Background(), start);
        }
    }
}

void NavigationSession::broadcastVariable(std::string_view bracketedName,
                                          const std::optional<std::string>& value) {
    if (guard_.isNull()) {
        return;
    }
    objects::ObjectMessage message;
    message.id = objects::OM_VARIABLECHANGED;
    message.variableName = bracketedName;
    if (!value) {
        // Time, date and window variables: the page shown (and the master
        // page when it shows) without a value.
        TQVPage* page = pages_.Page(pages_.PageIndex());
        // Nothing is sent while the master page itself is the current index. Otherwise the master
        // page follows the shown page only if that page displays it.
        if (pages_.PageIndex() >= 1 && page != nullptr && page->Background() != nullptr) {
            objects::BroadcastObjectMessage(page->Background(), message);
            if (page->Background()->ShowMasterPage() && pages_.Page(0) != nullptr) {
                objects::BroadcastObjectMessage(pages_.Page(0)->Background(), message);
            }
        }
        return;
    }
    // A change in the variable store reaches the objects of every page.
    message.value = &*value;
    // message.value points into the caller's `value`, so it is good only for the length of this
    // call.
    for (int index = 0; index < pages_.PageCount(); ++index) {
        if (TQVPage* page = pages_.Page(index); page != nullptr && page->Background() != nullptr) {
            objects::BroadcastObjectMessage(page->Background(), message);
        }
    }
}

// --- action handlers ----------------------------------------------------------------

void NavigationSession::run(std::string_view text, const objects::TQuarvelObj& sender,
                            std::string_view origin) {
    // Events that arrive before attach, or that carry no text, are dropped here.
    if (engine_ == nullptr || text.empty()) {
        return;
    }
    // A copy: the script may change or delete the object that owns it.
    const std::string script(text);
    // The name is copied for the same reason as the script: `sender` may be gone while the engine
    // still needs its owner's name.
    const std::string owner = sender.Name();
    engine_->RunActionScript(script, false, false, -1, owner, origin);
}

void NavigationSession::runAction(objects::TQuarvelObj& sender, objects::ActionHandler handler,
                                  std::string_view origin) {
    // A null pointer means the object has no text for this handler, and nothing runs.
    if (const std::string* text = sender.actionText(handler)) {
        run(*text, sender, origin);
    }
}

void NavigationSession::RunClickAction(objects::TQuarvelObj& sender) {
    runAction(sender, objects::ActionHandler::RunClickAction, "ClickAction");
}
void NavigationSession::RunEnterAction(objects::TQuarvelObj& sender) {
    runAction(sender, objects::ActionHandler::RunEnterAction, "EnterAction");
}
void NavigationSession::RunExitAction(objects::TQuarvelObj& sender) {
    runAction(sender, objects::ActionHandler::RunExitAction, "ExitAction");
}
void NavigationSession::RunDoneAction(objects::TQuarvelObj& sender, std::string_view linkAction) {
    // A link's own action takes the place of the object's DoneAction, so one event does not run
    // both.
    if (!linkAction.empty()) {
        run(linkAction, sender, "LinkAction");
        return;
    }
    runAction(sender, objects::ActionHandler::RunDoneAction, "DoneAction");
}
void NavigationSession::RunCancelAction(objects::TQuarvelObj& sender) {
    runAction(sender, objects::ActionHandler::RunCancelAction, "CancelAction");
}
void NavigationSession::RunPlayAction(objects::TQuarvelObj& sender) {
    runAction(sender, objects::ActionHandler::RunPlayAction, "PlayAction");
}
void NavigationSession::RunHyperlink(objects::TQuarvelObj& sender, std::string_view code) {
    std::string script;
    // Each 0xB6 byte grows into two characters, CR and LF. The 8 spare bytes cover eight such
    // marks, and beyond that the string grows by itself. A 20-byte code with 3 marks becomes a
    // 23-byte script.
    script.reserve(code.size() + 8);
    for (char c : code) {
        // The cast matters where plain char is signed: the byte would then compare as -74 and
        // never equal 0xB6.
        if (static_cast<unsigned char>(c) == 0xB6) {
            script += "\r\n";
        } else {
            script += c;
        }
    }
    run(script, sender, "Hyperlink");
}

// --- what objects ask -----------------------------------------------------------------

std::string NavigationSession::substitute(std::string_view text) {
    // Without an engine the text comes back unchanged, with its variable references unresolved.
    return engine_ != nullptr ? engine_->variables().Substitute(text) : std::string(text);
}

void NavigationSession::setVariable(std::string_view name, std::string_view value) {
    if (engine_ != nullptr) {
        engine_->variables().SetVariable(name, value);
    }
}

std::string NavigationSession::variable(std::string_view name) {
    // Without an engine the result is an empty string.
    return engine_ != nullptr ? engine_->variables().GetVariable(name) : std::string();
}

QImage NavigationSession::picture(const std::string& name, bool* placeholder) {
    QImage picture = LoadPagePicture(name);
    // An empty name does not count as missing, so an object with no picture set gets no
    // placeholder and `placeholder` reports false.
    const bool missing = picture.isNull() && !name.empty();
    if (placeholder != nullptr) {
        *placeholder = missing;
    }
    // A picture that cannot be read shows the bad-image placeholder.
    return missing ? imaging::BadImagePicture() : picture;
}

container::ImageCache* NavigationSession::imageCache() {
    return &container::PublicationImageCache();
}

std::optional<std::vector<std::uint8_t>> NavigationSession::fileBytes(const std::string& name,
                                                                      std::size_t limit) {
    const container::Archive& archive = container::PublicationArchive();
    // An entry in the publication's archive takes precedence over a file on disk. Once the entry
    // exists, a read error or an oversized entry ends in nullopt, and the disk is not tried.
    if (container::FindEntry(archive, name) != nullptr) {
        container::EntryStream stream = container::OpenEntryStream(archive, name);
        // The limit is inclusive: an entry of exactly `limit` bytes is returned.
        if (stream.code != 0 || stream.bytes.size() > limit) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.end());
    }
    // Reached only for names the archive does not contain. The limit is handed to the read itself.
    const platform::FileRead file = platform::ReadFile(archive.hostPathOf(name), limit);
    if (!file.ok()) {
        return std::nullopt;
    }
    const auto bytes = file.data();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::string> NavigationSession::textFile(std::string_view name) {
    std::optional<std::vector<std::uint8_t>> bytes =
        fileBytes(std::string(name), objects::kMaxTextFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    // The bytes are copied as they are, with no change of encoding or line ends. An empty file
    // gives an empty string, which callers can tell from the nullopt of a failed read.
    return std::string(bytes->begin(), bytes->end());
}

} // namespace quarvel::pages
