/*
 * Sets up the registration of the group class and lets a group act for the objects inside it: the
 * listed messages are broadcast to them, and the enabled state, set by a call or by a key line, is
 * copied to them.
 */
#include "objects/group.h"

#include "objects/object_factory.h"

namespace quarvel::objects {
namespace {

const ObjectClassRegistration kGroup({
    .type = ObjectType::Group,
    .name = "TQuarvelGroup",
    .make = MakeObject<TQuarvelGroup>,
    .events = {}, // groups raise nothing
});

} // namespace

TQuarvelGroup::TQuarvelGroup(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(true, true);
}

int TQuarvelGroup::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
    case OM_VARIABLECHANGED:
    case OM_PAGELEAVE:
    case OM_PAGEENTER:
    case OM_PAGESHOWN:
    case OM_LAYOUTCHANGED:
        return BroadcastObjectMessage(this, message);
    default:
        return 0;
    }
}

void TQuarvelGroup::setGroupEnabled(bool enabled) {
    setEnabledState(enabled);
    setEnabled(enabled);
    // Replaces each object's own state, so enabling the group also enables objects that had been
    // disabled singly.
    for (QObject* child : children()) {
        if (auto* object = dynamic_cast<TQuarvelObj*>(child)) {
            object->setEnabled(enabled);
        }
    }
}

bool TQuarvelGroup::applyOwnKey(const pubdef::KeyLine& line) {
    if (line.number == pubdef::Key::Enabled) {
        setGroupEnabled(line.boolean);
        return true;
    }
    return TQuarvelObj::applyOwnKey(line);
}

} // namespace quarvel::objects
