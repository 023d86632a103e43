/*
 * Turns plug-in libraries into command groups of the engine and carries calls both ways.
 * LoadPlugIns picks a file for an archive entry, LoadPlugIn refuses missing and repeated ones, and
 * loadLibrary opens the library, initialises it and lets it register commands and effects. Those
 * registrations arrive in addAction and addEffect, which write to the plug-in `current_` points
 * at, so it must be set first. Later the engine runs commands through Execute and the transition
 * code draws through RenderEffect. Strings handed to a plug-in are malloc copies made by
 * StoreString, because they may be freed on the other side.
 */
#include "plugins/plug_ins.h"

#include "container/archive.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "pages/transitions.h"
#include "platform/messages.h"
#include "plugins/plugin_callbacks.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace quarvel::plugins {
namespace {

PlugIns* gLive = nullptr;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: tolower is undefined for negative values, which bytes above 127
               // have where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

// A string in memory the plug-in may free() (or that replaces what the
// in/out pointer held, which is freed first).
void StoreString(char** slot, std::string_view value) {
    // One byte more for the terminator, so an empty value still gives a valid empty string. When
    // memory runs out, the slot keeps what it held.
    char* copy = static_cast<char*>(std::malloc(value.size() + 1));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, value.data(), value.size());
    copy[value.size()] = '\0';
    // The old string goes only after the copy is made, so `value` may point into it. The slot must
    // hold null or a malloc pointer, never an uninitialised one.
    std::free(*slot);
    *slot = copy;
}

// The three strings of the initialisation, freed whatever the outcome.
struct InitStrings {
    char* name = nullptr;
    char* second = nullptr;
    char* third = nullptr;
    ~InitStrings() {
        std::free(name);
        std::free(second);
        std::free(third);
    }
};

// The current folder for the time a library loads and initialises.
class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const std::filesystem::path& folder) {
        std::error_code error;
        previous_ = std::filesystem::current_path(error);
        // If the current folder cannot be read there would be nothing to go back to, so it is left
        // alone. An empty folder, the parent of a bare file name, changes nothing either.
        if (!error && !folder.empty()) {
            std::filesystem::current_path(folder, error);
            changed_ = !error;
        }
    }
    ~CurrentFolderGuard() {
        if (changed_) {
            std::error_code error;
            std::filesystem::current_path(previous_, error);
        }
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path previous_;
    bool changed_ = false;
};

// The file of that name in `folder`, its name compared without regard to case.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, std::string_view name) {
    std::error_code error;
    if (name.empty() || folder.empty()) {
        return {};
    }
    // The exact spelling wins. Only without it are the folder's names compared one by one, and
    // then the first match in directory order is taken, an order the standard library leaves open.
    const std::filesystem::path exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, error)) {
        return exact;
    }
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (EqualNoCase(item.path().filename().string(), name) && item.is_regular_file(error)) {
            return item.path();
        }
    }
    return {};
}

std::string FileNamePart(std::string_view entryName) {
    return container::ExtractionFileName(entryName);
}

// The ARGB pixels a plug-in effect reads, and the drawing it does on the target.
struct EffectCall {
    const QImage& picture;
    pages::TransitionTarget& target;
};

void DrawPart(void* context, const qvRect* source, std::int32_t x, std::int32_t y) {
    if (context == nullptr || source == nullptr) {
        return;
    }
    auto* call = static_cast<EffectCall*>(context);
    // qvRect's right and bottom lie just outside the area, while a QRect built from two points
    // includes both, hence the -1. The intersection with the picture's own rectangle cuts off what
    // a plug-in asks for beyond its edges.
    const QRect part =
        QRect(QPoint(source->left, source->top), QPoint(source->right - 1, source->bottom - 1)) &
        call->picture.rect();
    if (part.isEmpty()) {
        return;
    }
    // The picture is placed as a whole and the region selects the wanted part. With source left
    // 10, right 20 and x 100 the offset is 90, so source columns 10 to 19 land on 100 to 109. The
    // offset uses the uncut source corner, so trimming does not shift the pixels.
    const QPoint at(x - source->left, y - source->top);
    call->target.drawClipped(call->picture, at, QRegion(part.translated(at)));
}

void PauseFor(void* context, std::int32_t milliseconds) {
    if (context == nullptr) {
        return;
    }
    // One call waits ten seconds at most, and a negative time counts as zero.
    static_cast<EffectCall*>(context)->target.pause(std::clamp(milliseconds, 0, 10000));
}

} // namespace

std::string LoadErrorMessage(int code) {
    using namespace platform;
    switch (code) {
    case kMissing:
        return Message(msg::PlugInFileMissing);
    case kNotAPlugIn:
        return Message(msg::NotAPlugIn);
    case kAlreadyLoaded:
        return Message(msg::PlugInAlreadyInstalled);
    case kNameConflict:
        return Message(msg::PlugInNameConflict);
    case kCannotLoad:
        return Message(msg::PlugInLoadFailed);
    default:
        return {};
    }
}

// The engine is held by reference and must outlive this object. The handler captures `this`, which
// is why the destructor replaces it with an empty one.
PlugIns::PlugIns(engine::ScriptEngine& engine, PlugInHost host)
    : engine_(engine), host_(std::move(host)) {
    gLive = this;
    engine_.SetPlugInHandler([this](engine::CommandContext& context) { Execute(context); });
}

PlugIns::~PlugIns() {
    // Unloading comes first, while gLive still leads here and the engine's command table can still
    // be reached to remove the groups.
    UnloadAll();
    engine_.SetPlugInHandler({});
    // If another instance was constructed later, gLive belongs to that one and must stay.
    if (gLive == this) {
        gLive = nullptr;
    }
}

PlugIns* PlugIns::Live() {
    return gLive;
}

// --- loading ------------------------------------------------------------------

void PlugIns::LoadPlugIns(container::Archive& archive,
                          const std::filesystem::path& publicationFolder,
                          const std::filesystem::path& privateFolder) {
    if (!archive.isOpen()) {
        return;
    }
    // Writes an entry into the private folder under its bare file name. An empty path means it was
    // not written, and the callers below treat that like a file not found and try the next place.
    auto extract = [&](const container::Entry& entry) -> std::filesystem::path {
        const std::string name = FileNamePart(entry.name);
        if (name.empty() || privateFolder.empty()) {
            return {};
        }
        const std::filesystem::path target = privateFolder / name;
        return container::ExtractFileTo(archive, entry, target).done ? target
                                                                     : std::filesystem::path();
    };
    // A pass of its own, so that the support files already lie in the private folder when the
    // first library there loads. loadLibrary makes the library's folder the current one, where the
    // library can find them by relative name.
    for (const container::Entry& entry : archive.entries()) {
        if (entry.kind == container::entry_kind::kPlugInSupport && entry.storedSize > 0) {
            extract(entry);
        }
    }
    for (const container::Entry& entry : archive.entries()) {
        if (entry.kind != container::entry_kind::kPlugIn) {
            continue;
        }
        const std::string name = FileNamePart(entry.name);
        std::filesystem::path file;
        // A Windows library stands for the shared object of the same name.
        if (EndsWithNoCase(name, ".dll")) {
            // For "Effects.dll" the name looked for is "Effects.so", first among the archive's
            // entries of any kind that have stored data, then in the publication folder. If
            // neither has it, the entry's own file is tried below.
            const std::string shared = name.substr(0, name.size() - 4) + ".so";
            for (const container::Entry& other : archive.entries()) {
                if (other.storedSize > 0 && EqualNoCase(FileNamePart(other.name), shared)) {
                    file = extract(other);
                    break;
                }
            }
            if (file.empty()) {
                file = FindInFolder(publicationFolder, shared);
            }
        }
        if (file.empty()) {
            file = entry.storedSize > 0 ? extract(entry) : FindInFolder(publicationFolder, name);
        }
        if (file.empty()) {
            // Nothing was found, but the path is still passed on: LoadPlugIn then answers kMissing
            // and the error shown names the place where the file was expected.
            file = publicationFolder / name;
        }
        loadEntryFile(file, name);
    }
}

void PlugIns::loadEntryFile(const std::filesystem::path& file, std::string_view shownName) {
    std::error_code error;
    // A Windows library gets a notice instead of an error box and is not tried at all. A missing
    // file skips this test and is reported through LoadPlugIn's code.
    if (std::filesystem::is_regular_file(file, error) && IsWindowsLibrary(file)) {
        if (host_.notice) {
            host_.notice("The plug-in " + std::string(shownName) +
                         " is a Windows library, which cannot load here; the publication goes "
                         "on without it.");
        }
        return;
    }
    const int code = LoadPlugIn(file);
    if (code != kLoaded && host_.showError) {
        host_.showError(file.string() + "\r" + LoadErrorMessage(code));
    }
}

int PlugIns::LoadPlugIn(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return kMissing;
    }
    // Symbolic links and ".." are resolved, so one library reached by two paths is recognised as
    // already loaded. If resolving fails, the path is used as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    const std::filesystem::path& libraryPath = error ? path : canonical;
    for (const LoadedPlugIn& plugIn : loaded_) {
        // Paths that differ only in letter case also count as the same library.
        if (EqualNoCase(plugIn.path.string(), libraryPath.string())) {
            return kAlreadyLoaded;
        }
    }
    // Whatever loading throws, an exception from the plug-in's initialisation included, becomes an
    // error code, so LoadPlugIns can go on with the next entry.
    try {
        return loadLibrary(libraryPath);
    } catch (...) {
        return kCannotLoad;
    }
}

int PlugIns::loadLibrary(const std::filesystem::path& path) {
    // Declared before the library, so the previous folder comes back only after the local library
    // object is destroyed.
    CurrentFolderGuard folder(path.parent_path());
    SharedLibrary library;
    if (!library.open(path)) {
        if (host_.notice) {
            host_.notice("The plug-in " + path.filename().string() +
                         " cannot load: " + library.error());
        }
        return kCannotLoad;
    }
    bool stdcall = false;
    // The plain name is tried first, then the stdcall one. Whichever is found decides for `look`
    // below, so one library's entries all come from the same naming flavour.
    auto* init = reinterpret_cast<qvInitPlugInProc>(library.symbol(QV_INIT_NAME));
    if (init == nullptr) {
        init = reinterpret_cast<qvInitPlugInProc>(library.symbol(QV_INIT_STDCALL));
        stdcall = init != nullptr;
    }
    if (init == nullptr) {
        return kNotAPlugIn;
    }
    auto look = [&](const char* plain, const char* decorated) {
        return library.symbol(stdcall ? decorated : plain);
    };

    // Declared after `library`, so the strings are freed before that object is destroyed on every
    // way out.
    InitStrings strings;
    if (init(host_.mainWindow, &strings.name, &strings.second, &strings.third) == 0) {
        return kCannotLoad;
    }
    if (strings.name == nullptr) {
        return kNotAPlugIn;
    }
    // The search stops after QV_MAX_NAME + 1 bytes, so an unterminated name is not read further. A
    // result of exactly QV_MAX_NAME + 1 means the name is too long.
    const std::size_t nameLength = strnlen(strings.name, QV_MAX_NAME + 1);
    if (nameLength == 0 || nameLength > QV_MAX_NAME) {
        return kNotAPlugIn;
    }
    const std::string name(strings.name, nameLength);
    // Tested before the record is added: up to here every return leaves `loaded_` and the command
    // table as they were.
    if (engine_.Commands().FindGroupByName(name) != nullptr) {
        return kNameConflict;
    }

    // A std::list keeps its elements in place, so `plugIn`, `self` and `current_` stay valid while
    // other plug-ins are added or removed.
    LoadedPlugIn& plugIn = loaded_.emplace_back();
    const auto self = std::prev(loaded_.end());
    plugIn.path = path;
    plugIn.stdcallFlavour = stdcall;
    plugIn.group =
        &engine_.Commands().NewActionGroup(name, path.string(), nullptr, engine::kPlugInGroup);
    plugIn.entries.edit = reinterpret_cast<qvEditActionProc>(look(QV_EDIT_NAME, QV_EDIT_STDCALL));
    plugIn.entries.exec = reinterpret_cast<qvExecActionProc>(look(QV_EXEC_NAME, QV_EXEC_STDCALL));
    plugIn.entries.message =
        reinterpret_cast<qvMessageProc>(look(QV_MESSAGE_NAME, QV_MESSAGE_STDCALL));
    // Registrations go to this plug-in from here on. The pointer stays set after loading, so
    // addEffect and addAction calls made later reach the plug-in that registered last.
    current_ = &plugIn;

    try {
        // The script and interface callbacks are handed over before the command registration, so a
        // plug-in can already use them inside its register entry.
        if (auto* script = reinterpret_cast<qvRegisterScriptProcessorProc>(
                look(QV_SCRIPT_NAME, QV_SCRIPT_STDCALL))) {
            script(&callbacks::PlayAction);
        }
        if (auto* access = reinterpret_cast<qvRegisterInterfaceAccessProc>(
                look(QV_ACCESS_NAME, QV_ACCESS_STDCALL))) {
            access(&callbacks::InterfaceAccess);
        }
        if (auto* effects =
                reinterpret_cast<qvRegisterEffectProc>(look(QV_EFFECT_NAME, QV_EFFECT_STDCALL))) {
            effects(&callbacks::AddEffect);
            // Looked up only for a library that registers effects. Without a render entry
            // RenderEffect returns false for its effects.
            plugIn.entries.render =
                reinterpret_cast<qvRenderEffectProc>(look(QV_RENDER_NAME, QV_RENDER_STDCALL));
        }
        if (auto* reg = reinterpret_cast<qvRegisterPlugInProc>(
                look(QV_REGISTER_NAME, QV_REGISTER_STDCALL))) {
            reg(&callbacks::AddAction, &callbacks::AddFile, &callbacks::GetVariable,
                &callbacks::SetVariable);
        }
    } catch (...) {
        // The group goes before its library, so nothing is left pointing
        // into unloaded code.
        plugIn.library = std::move(library);
        removePlugIn(self);
        return kCannotLoad;
    }
    // The library moves into the record only now. While the callbacks above ran, the record's
    // library was not open, so addEffect merely stored the effects, and the loop below announces
    // them. Moving it earlier would announce them twice.
    plugIn.library = std::move(library);
    for (const EffectRec& effect : plugIn.effects) {
        // The handler keeps no pointer into the plug-in. It captures `this` and RenderEffect looks
        // the effect up by name on each call.
        pages::RegisterPlugInEffect(
            effect.Name, [this](std::string_view effectName, const QImage& picture,
                                pages::TransitionTarget& target, int speed, const QRect& rect) {
                return RenderEffect(effectName, picture, target, speed, rect);
            });
    }
    return kLoaded;
}

// The order counts: first `current_` and the group let go of the plug-in, then the entry points
// are cleared, then the library closes. Erasing comes last because it destroys the record the
// earlier steps use.
void PlugIns::removePlugIn(std::list<LoadedPlugIn>::iterator plugIn) {
    if (current_ == &*plugIn) {
        current_ = nullptr;
    }
    if (plugIn->group != nullptr) {
        engine_.Commands().RemoveGroup(*plugIn->group);
        plugIn->group = nullptr;
    }
    plugIn->entries = {};
    plugIn->effects.clear();
    plugIn->library.close();
    loaded_.erase(plugIn);
}

void PlugIns::UnloadAll() {
    // The registered handlers capture `this`, so they are dropped before the plug-ins they draw
    // with disappear.
    pages::ClearPlugInEffects();
    while (!loaded_.empty()) {
        removePlugIn(std::prev(loaded_.end()));
    }
    current_ = nullptr;
}

// --- running ------------------------------------------------------------------

void PlugIns::Execute(engine::CommandContext& context) {
    // The owner is found by the identity of its group, not by name. A command whose group belongs
    // to no loaded plug-in, or whose plug-in has no exec entry, does nothing.
    const engine::ActionGroupRec* group = context.found.Group;
    const LoadedPlugIn* plugIn = nullptr;
    for (const LoadedPlugIn& each : loaded_) {
        if (each.group == group) {
            plugIn = &each;
            break;
        }
    }
    if (plugIn == nullptr || plugIn->entries.exec == nullptr) {
        return;
    }
    const engine::ActionRec& action = *context.found.Action;
    const int count = std::min<int>(action.ParamCount, QV_MAX_PARAMS);
    // All slots start as null, so those beyond `count` reach the plug-in as null pointers.
    char* argumentSlots[QV_MAX_PARAMS] = {};
    struct SlotsGuard {
        char** argumentSlots;
        int count;
        // Frees what the slots hold after the call, also when it threw. A string the plug-in puts
        // into one of the first `count` slots must therefore come from malloc.
        ~SlotsGuard() {
            for (int i = 0; i < count; ++i) {
                std::free(argumentSlots[i]);
            }
        }
    } guard{argumentSlots, count};
    for (int i = 1; i <= count; ++i) {
        const engine::ParamType type = action.type(i);
        std::string_view value = context.P(i);
        // Lives outside the `if` because `value` may be a view of it until StoreString has copied
        // the text.
        std::string onDisk;
        if ((type == engine::ptResourceFile || type == engine::ptDataFile) && !value.empty() &&
            host_.fileOnDisk) {
            onDisk = host_.fileOnDisk(value);
            if (!onDisk.empty()) {
                value = onDisk;
            }
        }
        // Parameters count from 1 and slots from 0: parameter 1 goes to slot 0.
        StoreString(&argumentSlots[i - 1], value);
    }
    const qvExecActionProc exec = plugIn->entries.exec;
    try {
        // The last argument is the highest index of the array, not the number of arguments in use.
        exec(action.Code, argumentSlots, QV_MAX_PARAMS - 1);
    } catch (const std::bad_alloc&) {
        if (host_.showError) {
            host_.showError(platform::Message(platform::msg::NotEnoughMemory));
        }
    } catch (const std::exception& error) {
        if (host_.showError) {
            host_.showError(error.what());
        }
    } catch (...) {
        if (host_.showError) {
            host_.showError(LoadErrorMessage(kCannotLoad));
        }
    }
}

void PlugIns::Broadcast(int code, int parameter) {
    // A plug-in's message entry may run scripts; the list does not change
    // while the program runs, but take the entries first all the same.
    std::vector<qvMessageProc> entries;
    for (const LoadedPlugIn& plugIn : loaded_) {
        if (plugIn.entries.message != nullptr) {
            entries.push_back(plugIn.entries.message);
        }
    }
    for (qvMessageProc message : entries) {
        try {
            message(code, parameter);
        } catch (...) {
        }
    }
}

const EffectRec* PlugIns::FindEffect(std::string_view name, const LoadedPlugIn** owner) const {
    for (const LoadedPlugIn& plugIn : loaded_) {
        for (const EffectRec& effect : plugIn.effects) {
            // Names are compared in load order, so when two plug-ins register the same name, the
            // one loaded first draws.
            if (EqualNoCase(effect.Name, name)) {
                if (owner != nullptr) {
                    *owner = &plugIn;
                }
                return &effect;
            }
        }
    }
    return nullptr;
}

bool PlugIns::RenderEffect(std::string_view name, const QImage& picture,
                           pages::TransitionTarget& target, int speed, const QRect& rect) {
    const LoadedPlugIn* owner = nullptr;
    const EffectRec* effect = FindEffect(name, &owner);
    // FindEffect sets `owner` whenever it returns an effect, so testing `effect` first makes the
    // access through `owner` valid.
    if (effect == nullptr || owner->entries.render == nullptr || picture.isNull()) {
        return false;
    }
    // The conversion guarantees 32-bit pixels for the pointer below. `pixels` owns them only until
    // this method returns, so a plug-in must not keep the record, the target or the area after its
    // render entry ends.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const qvPicture record{pixels.width(), pixels.height(),
                           static_cast<std::int32_t>(pixels.bytesPerLine()),
                           reinterpret_cast<const std::uint32_t*>(pixels.constBits())};
    EffectCall call{pixels, target};
    const qvTarget drawing{&call, &DrawPart, &PauseFor};
    // QRect::right() is left + width - 1, so the outer edges are computed from the size: left 10
    // and width 100 give right 110.
    const qvRect area{rect.left(), rect.top(), rect.left() + rect.width(),
                      rect.top() + rect.height()};
    try {
        return owner->entries.render(effect->ID, &record, &drawing, &area,
                                     std::clamp(speed, 0, 10)) != 0;
    } catch (...) {
        return false;
    }
}

// --- callbacks ----------------------------------------------------------------

void PlugIns::addAction(std::int32_t code, std::string_view name, const std::uint8_t* types,
                        std::int32_t highIndex, int count) {
    if (current_ == nullptr || current_->group == nullptr || code == 0 || name.empty() ||
        name.size() > QV_MAX_NAME) {
        return;
    }
    // Commands over the limit are dropped one by one, but tooManyNoted keeps the notice to one per
    // plug-in.
    if (current_->group->ActionCount() >= QV_MAX_COMMANDS) {
        if (!current_->tooManyNoted && host_.notice) {
            current_->tooManyNoted = true;
            host_.notice("The plug-in " + current_->group->Name + " registers more than " +
                         std::to_string(QV_MAX_COMMANDS) + " commands; the rest are left out.");
        }
        return;
    }
    std::array<std::uint8_t, engine::kMaxParams> kept{};
    const int n = std::clamp(count, 0, engine::kMaxParams);
    for (int i = 0; i < n; ++i) {
        // highIndex is the last valid index of `types`, not its length. With count 3 and highIndex
        // 1, two types are read and the third parameter becomes text; a null array or a highIndex
        // of -1 makes them all text.
        kept[i] = types != nullptr && i <= highIndex ? types[i] : engine::ptText;
    }
    engine_.Commands().RegisterAction(*current_->group, code, name,
                                      std::span<const std::uint8_t>(kept.data(), n),
                                      static_cast<std::uint8_t>(n));
}

void PlugIns::addEffect(std::int32_t id, std::string_view name) {
    if (current_ == nullptr || name.empty() || name.size() > QV_MAX_NAME ||
        current_->effects.size() >= QV_MAX_EFFECTS) {
        return;
    }
    // Stored in the record in either case, because FindEffect searches there when the effect is
    // drawn.
    current_->effects.push_back({std::string(name), id});
    if (current_->library.isOpen()) {
        // Registered after loading: the effect engine learns of it now.
        pages::RegisterPlugInEffect(std::string(name), [this](std::string_view effectName,
                                                              const QImage& picture,
                                                              pages::TransitionTarget& target,
                                                              int speed, const QRect& rect) {
            return RenderEffect(effectName, picture, target, speed, rect);
        });
    }
}

void PlugIns::getVariable(std::string_view name, char** value) {
    // The plug-in receives its own copy, and a string already in `value` is freed by StoreString.
    StoreString(value, engine_.variables().GetVariable(name));
}

void PlugIns::setVariable(std::string_view name, std::string_view value) {
    engine_.variables().SetVariable(name, value);
}

void PlugIns::playAction(std::string_view script) {
    engine_.RunActionScript(script, false, false, -1, "", "PlugIn");
}

// True means that `*text` was given a new string; on false it is left as it was. `text` itself
// must point to a slot, whose content some requests read as their argument.
bool PlugIns::interfaceAccess(std::int32_t request, char** text) {
    try {
        std::string result;
        switch (request) {
        case QV_IA_PAGE_TITLES:
            if (host_.pageTitles) {
                for (const std::string& title : host_.pageTitles()) {
                    result += title + "\r\n";
                }
            }
            break;
        case QV_IA_SUBROUTINES: {
            const std::string& subroutines = engine_.SubroutineText();
            std::size_t start = 0;
            // Lines end at either CR or LF, so a CR LF pair leaves an empty piece between them,
            // which the length test below discards. The `<=` lets empty text pass once and then
            // stop, since `start` becomes 1.
            while (start <= subroutines.size()) {
                std::size_t end = subroutines.find_first_of("\r\n", start);
                if (end == std::string::npos) {
                    end = subroutines.size();
                }
                const std::string_view word =
                    engine::CommandWord(std::string_view(subroutines).substr(start, end - start));
                // Only words with a leading colon and at least one character after it count, and
                // they are listed without the colon: ":Start" gives "Start".
                if (word.size() > 1 && word.front() == ':') {
                    result.append(word.substr(1)).append("\r\n");
                }
                start = end + 1;
            }
            break;
        }
        case QV_IA_VERSION:
            result = "411.4";
            break;
        case QV_IA_OBJECT_HANDLE: {
            const std::string name = *text != nullptr ? std::string(*text) : std::string();
            const std::optional<std::int64_t> handle =
                host_.objectHandle ? host_.objectHandle(name) : std::nullopt;
            // An unknown object gives "0" rather than an empty result, so the caller gets an
            // answer instead of false.
            result = std::to_string(handle.value_or(0));
            break;
        }
        case QV_IA_SHOW_ERROR:
            if (*text != nullptr && host_.showError) {
                host_.showError(*text);
            }
            // There is no text to return, so the answer is false even when the message was shown.
            return false;
        case QV_IA_PAGE_PICTURE: {
            if (*text == nullptr || !host_.pagePicture) {
                return false;
            }
            QImage picture = host_.pagePicture(*text);
            if (picture.isNull()) {
                return false;
            }
            // Picture and record are members because the plug-in gets only an address and reads
            // the pixels after this call has returned. The next successful request overwrites
            // both, so the plug-in must be done with one picture before asking for another.
            pagePicture_ = picture.convertToFormat(QImage::Format_ARGB32);
            pagePictureRecord_ = {pagePicture_.width(), pagePicture_.height(),
                                  static_cast<std::int32_t>(pagePicture_.bytesPerLine()),
                                  reinterpret_cast<const std::uint32_t*>(pagePicture_.constBits())};
            // The address of the record is passed as decimal text, since this interface returns
            // only strings.
            result = std::to_string(reinterpret_cast<std::uintptr_t>(&pagePictureRecord_));
            break;
        }
        default:
            break;
        }
        // Nothing to report, such as a publication without subroutines or a request not known
        // here, counts as refused.
        if (result.empty()) {
            return false;
        }
        StoreString(text, result);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace quarvel::plugins
