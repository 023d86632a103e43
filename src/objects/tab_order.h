#pragma once
// The keyboard order of a page's objects follows their TABORDER= values
// (creation order between equal values); a group's objects take the group's
// place, in their own TABORDER= order. Qt's own focus chain is not used for
// this: its reordering of widgets that are not yet focusable is unreliable,
// and objects become tab stops only after start-up.

#include <vector>

class QWidget;

namespace quarvel::objects {

class TQuarvelObj;

// The objects of `container` that take the keyboard focus now, in tab order.
std::vector<TQuarvelObj*> TabOrderSequence(QWidget* container);

// Kept for the loader's fix-up points: orders Qt's chain as far as it can.
void ApplyTabOrder(QWidget* container);

// The object after (or before) `current` in the sequence, wrapping around;
// null when no object takes the focus.
TQuarvelObj* NextInTabOrder(QWidget* container, QWidget* current, bool forward);

} // namespace quarvel::objects
