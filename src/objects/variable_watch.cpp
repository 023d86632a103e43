#include "objects/variable_watch.h"

#include "objects/quarvel_obj.h"
#include "platform/codepage.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quarvel::objects {

namespace {

// Objects live and die on the user-interface thread only.
struct Registry {
    // Keyed by the object's QObject address, so that any QObject can be asked.
    std::unordered_map<const QObject*, TQuarvelObj*> live;
    std::uint64_t epoch = 1;                 // changes whenever what is watched may have
    std::uint64_t collected = 0;             // the epoch `watched` was collected at
    std::unordered_set<std::string> watched; // upper-case names
    // A first sieve that needs no look-up: the length (up to 63) and upper
    // first byte of every watched name.
    std::bitset<64 * 256> shapes;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::size_t ShapeOf(std::size_t length, char upperFirst) {
    return std::min<std::size_t>(length, 63) * 256 + static_cast<unsigned char>(upperFirst);
}

void Collect(Registry& registry) {
    registry.watched.clear();
    registry.shapes.reset();
    std::vector<std::string> names;
    for (const auto& [key, object] : registry.live) {
        object->watchedVariables(names);
    }
    for (std::string& name : names) {
        registry.shapes.set(ShapeOf(name.size(), name.front()));
        registry.watched.insert(std::move(name));
    }
    registry.collected = registry.epoch;
}

} // namespace

void VariableWatchChanged() {
    ++TheRegistry().epoch;
}

void AddLiveObject(TQuarvelObj* object) {
    Registry& registry = TheRegistry();
    registry.live.emplace(static_cast<const QObject*>(object), object);
    ++registry.epoch;
}

void RemoveLiveObject(TQuarvelObj* object) {
    Registry& registry = TheRegistry();
    registry.live.erase(static_cast<const QObject*>(object));
    ++registry.epoch;
}

void AppendBracketedNames(std::string_view upperText, std::vector<std::string>& upperNames) {
    std::size_t from = 0;
    for (std::size_t close = upperText.find(']'); close != std::string_view::npos;
         from = close + 1, close = upperText.find(']', from)) {
        for (std::size_t open = upperText.find('[', from); open < close;
             open = upperText.find('[', open + 1)) {
            if (close > open + 1) {
                upperNames.emplace_back(upperText.substr(open + 1, close - open - 1));
            }
        }
    }
}

TQuarvelObj* FindLiveObject(const QObject* object) {
    const Registry& registry = TheRegistry();
    const auto found = registry.live.find(object);
    return found != registry.live.end() ? found->second : nullptr;
}

bool AnyObjectWatchesVariable(std::string_view name) {
    Registry& registry = TheRegistry();
    if (registry.collected != registry.epoch) {
        Collect(registry);
    }
    if (registry.watched.empty() || name.empty()) {
        return false;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    // In a double-byte code page a name folds as a whole, not byte by byte.
    if (!codePage.isDoubleByte() &&
        !registry.shapes.test(ShapeOf(name.size(), codePage.upper(name.front())))) {
        return false;
    }
    return registry.watched.contains(codePage.upper(name));
}

} // namespace quarvel::objects
