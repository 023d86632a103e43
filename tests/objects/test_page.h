#pragma once
// A page for object tests: a plain widget that is the objects' page surface
// (its whole rectangle is the visible page) and hands them a test's host.

#include "objects/object_host.h"
#include "objects/page_surface.h"

#include <QWidget>

namespace quarvel::objects {

class TestPage : public QWidget, public PageSurface {
public:
    explicit TestPage(ObjectHost* host = nullptr) : host_(host) {}
    void setHost(ObjectHost* host) { host_ = host; }
    QRect displayRect() const override { return rect(); }
    ObjectHost& objectHost() const override { return host_ != nullptr ? *host_ : NullObjectHost(); }

private:
    ObjectHost* host_;
};

// A host whose start-up flag a test sets.
struct StartingHost : ObjectHost {
    bool starting = false;
    bool startingUp() const override { return starting; }
};

} // namespace quarvel::objects
