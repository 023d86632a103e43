#pragma once
// `TQuarvelGroup` (type 20): an invisible container. It draws nothing, passes
// the page and variable messages on to its objects, and gives every object
// in it its own enabled state. Positions inside are relative to the group.

#include "objects/quarvel_obj.h"

namespace quarvel::objects {

class TQuarvelGroup : public TQuarvelObj {
public:
    explicit TQuarvelGroup(QWidget* parent);
    int objectMessage(const ObjectMessage& message) override;
    void PaintObject(QPainter&) override {}
    void setGroupEnabled(bool enabled);

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
};

} // namespace quarvel::objects
