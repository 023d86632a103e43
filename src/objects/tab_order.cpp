/*
 * Lists the focusable objects below a container in tab order and steps through that list. The list
 * is built anew on every call, so changes to visibility, enabling or focus policy count at once.
 */
#include "objects/tab_order.h"

#include "objects/group.h"
#include "objects/quarvel_obj.h"

#include <algorithm>

namespace quarvel::objects {
namespace {

void Collect(QWidget* container, std::vector<TQuarvelObj*>& out) {
    std::vector<TQuarvelObj*> objects;
    for (QObject* child : container->children()) {
        if (auto* object = dynamic_cast<TQuarvelObj*>(child)) {
            objects.push_back(object);
        }
    }
    // The sort must be stable: equal values keep the order of the child list.
    std::stable_sort(objects.begin(), objects.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    for (TQuarvelObj* object : objects) {
        // Skipping a group here skips its members too.
        if (object->isHidden() || !object->isEnabled()) {
            continue;
        }
        if (dynamic_cast<TQuarvelGroup*>(object) != nullptr) {
            // The group itself is not listed; its members follow at its place, nested groups
            // included.
            Collect(object, out);
        } else if (object->focusPolicy() & Qt::TabFocus) {
            out.push_back(object);
        }
    }
}

} // namespace

std::vector<TQuarvelObj*> TabOrderSequence(QWidget* container) {
    std::vector<TQuarvelObj*> out;
    if (container != nullptr) {
        Collect(container, out);
    }
    return out;
}

void ApplyTabOrder(QWidget* container) {
    const std::vector<TQuarvelObj*> sequence = TabOrderSequence(container);
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        QWidget::setTabOrder(sequence[i - 1], sequence[i]);
    }
}

TQuarvelObj* NextInTabOrder(QWidget* container, QWidget* current, bool forward) {
    const std::vector<TQuarvelObj*> sequence = TabOrderSequence(container);
    if (sequence.empty()) {
        return nullptr;
    }
    // The object holding the focus may be an inner control of an object.
    auto at = sequence.end();
    // Climbs from the focused widget through its parents until one is in the sequence.
    for (QWidget* w = current; w != nullptr && at == sequence.end(); w = w->parentWidget()) {
        at = std::find(sequence.begin(), sequence.end(), w);
    }
    const auto n = static_cast<std::ptrdiff_t>(sequence.size());
    // With no match, forward starts at -1 and reaches the first object, while backward starts at 0
    // and wraps to the last.
    std::ptrdiff_t index = at == sequence.end() ? (forward ? -1 : 0) : at - sequence.begin();
    // Adding n keeps the remainder from going negative: with three objects, back from 0 gives -1,
    // then 2.
    index = ((index + (forward ? 1 : -1)) % n + n) % n;
    return sequence[static_cast<std::size_t>(index)];
}

} // namespace quarvel::objects
