#include "objects/variable_watch.h"

#include "objects/quarvel_obj.h"
#include "platform/codepage.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace quarvel::objects {

namespace {

// Objects live and die on the user-interface thread only.
struct Registry {
    std::unordered_set<TQuarvelObj*> live;
    std::uint64_t epoch = 1;     // changes whenever what is watched may have
    std::uint64_t collected = 0; // the epoch `watchers` was collected at
    std::vector<const TQuarvelObj*> watchers;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void VariableWatchChanged() {
    ++TheRegistry().epoch;
}

void AddLiveObject(TQuarvelObj* object) {
    Registry& registry = TheRegistry();
    registry.live.insert(object);
    ++registry.epoch;
}

void RemoveLiveObject(TQuarvelObj* object) {
    Registry& registry = TheRegistry();
    registry.live.erase(object);
    ++registry.epoch;
}

bool AnyObjectWatchesVariable(std::string_view name) {
    Registry& registry = TheRegistry();
    if (registry.collected != registry.epoch) {
        registry.watchers.clear();
        for (const TQuarvelObj* object : registry.live) {
            if (object->WatchesVariables()) {
                registry.watchers.push_back(object);
            }
        }
        registry.collected = registry.epoch;
    }
    if (registry.watchers.empty()) {
        return false;
    }
    std::string bracketed = "[" + platform::CurrentCodePage().upper(name) + "]";
    for (const TQuarvelObj* object : registry.watchers) {
        if (object->WatchesVariable(bracketed)) {
            return true;
        }
    }
    return false;
}

} // namespace quarvel::objects
