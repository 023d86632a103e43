#include "objects/object_factory.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace quarvel::objects {
namespace {

// Indexed by type number; filled during static initialisation, read after.
std::array<ObjectClass, kLastObjectType + 1>& Rows() {
    static std::array<ObjectClass, kLastObjectType + 1> rows{};
    return rows;
}

} // namespace

ObjectClassRegistration::ObjectClassRegistration(const ObjectClass& row) {
    ObjectClass& slot = Rows()[static_cast<std::size_t>(ObjectTypeNumber(row.type))];
    if (slot.make != nullptr) {
        // Two classes claim one type: a build fault, not a publication's.
        std::fprintf(stderr, "quarvel: object type %d is registered twice (%.*s and %.*s)\n",
                     ObjectTypeNumber(row.type), static_cast<int>(slot.name.size()),
                     slot.name.data(), static_cast<int>(row.name.size()), row.name.data());
        std::abort();
    }
    slot = row;
}

const ObjectClass* FindObjectClass(ObjectType type) {
    const int number = ObjectTypeNumber(type);
    if (number < kFirstObjectType || number > kLastObjectType) {
        return nullptr;
    }
    const ObjectClass& row = Rows()[static_cast<std::size_t>(number)];
    return row.make != nullptr ? &row : nullptr;
}

std::string_view ObjectClassName(ObjectType type) {
    const ObjectClass* row = FindObjectClass(type);
    return row != nullptr ? row->name : std::string_view();
}

TQuarvelObj* CreateObject(ObjectType type, QWidget* parent, ObjectEventSink* sink) {
    const ObjectClass* row = FindObjectClass(type);
    if (row == nullptr) {
        return nullptr;
    }
    TQuarvelObj* object = row->make(parent);
    object->setObjType(type);
    object->setEventSink(sink);
    object->setWiring(row->events);
    // Objects of pages being loaded appear with their page; one added to a
    // page on screen is shown at once. VISIBLE=No hides it again.
    if (!object->NeverShown() && parent->isVisible()) {
        object->show();
    }
    return object;
}

} // namespace quarvel::objects
