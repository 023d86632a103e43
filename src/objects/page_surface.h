#pragma once
// The page background as objects see it: the control that owns a page's
// objects, knows which part of it is the visible page and hands its objects
// the running program (a container that takes page objects in, such as a
// floating window, implements it too).

#include <QRect>

namespace quarvel::objects {

class ObjectHost;

class PageSurface {
public:
    virtual ~PageSurface() = default;
    // The page rectangle inside the background (the rest is outside the page).
    virtual QRect displayRect() const = 0;
    // The host of the objects on this page.
    virtual ObjectHost& objectHost() const = 0;
};

} // namespace quarvel::objects
