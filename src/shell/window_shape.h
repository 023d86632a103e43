#pragma once
// `BuildShape`: a shaped window (WindowStyle 2) is cut to the pixels of its
// ShapeFile picture that do not have the ShapeTransColor colour (536870912:
// the picture's bottom-left pixel). The client area takes the picture's
// size. A picture that cannot be had leaves the window rectangular.

#include <QRegion>
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace quarvel::container {
class ImageCache;
}

namespace quarvel::shell {

// The region applied, or nullopt when the window stays rectangular.
std::optional<QRegion> BuildShape(QWidget& window, container::ImageCache& cache,
                                  const std::string& shapeFile, std::int64_t transparentColour);

// Back to a rectangular window (a publication switch away from style 2).
void RemoveShape(QWidget& window);

} // namespace quarvel::shell
