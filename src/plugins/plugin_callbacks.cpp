#include "plugins/plugin_callbacks.h"

#include "plugins/plug_ins.h"

#include <cstring>

namespace quarvel::plugins::callbacks {
namespace {

// A string from a plug-in, read no further than `limit` bytes past the
// longest name the player keeps, so that a name without its terminator or of
// a megabyte is measured without walking all of it.
std::string_view Bounded(const char* text, std::size_t limit) {
    return std::string_view(text, strnlen(text, limit));
}

constexpr std::size_t kNameLimit = QV_MAX_NAME + 1;
constexpr std::size_t kTextLimit = std::size_t{64} << 20; // script text and values

} // namespace

extern "C" {

void AddAction(std::int32_t code, const char* name, const char*, const std::uint8_t* types,
               std::int32_t highIndex, std::uint8_t count) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || name == nullptr) {
        return;
    }
    live->addAction(code, Bounded(name, kNameLimit), types, highIndex, count);
}

void AddFile(const char*, const char*) {}

void GetVariable(const char* name, char** value) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || name == nullptr || value == nullptr) {
        return;
    }
    live->getVariable(Bounded(name, kTextLimit), value);
}

void SetVariable(const char* name, const char* value) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || name == nullptr) {
        return;
    }
    live->setVariable(Bounded(name, kTextLimit),
                      value != nullptr ? Bounded(value, kTextLimit) : std::string_view());
}

void PlayAction(const char* script) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || script == nullptr) {
        return;
    }
    live->playAction(Bounded(script, kTextLimit));
}

qvBool InterfaceAccess(std::int32_t request, char** text) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || text == nullptr) {
        return 0;
    }
    return live->interfaceAccess(request, text) ? 1 : 0;
}

void AddEffect(std::int32_t id, const char* name) {
    PlugIns* live = PlugIns::Live();
    if (live == nullptr || name == nullptr) {
        return;
    }
    live->addEffect(id, Bounded(name, kNameLimit));
}

} // extern "C"

} // namespace quarvel::plugins::callbacks
