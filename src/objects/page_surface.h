#pragma once
// The page background as objects see it: the control that owns a page's
// objects and knows which part of it is the visible page.

#include <QRect>

namespace quarvel::objects {

class PageSurface {
public:
    virtual ~PageSurface() = default;
    // The page rectangle inside the background (the rest is outside the page).
    virtual QRect displayRect() const = 0;
};

} // namespace quarvel::objects
