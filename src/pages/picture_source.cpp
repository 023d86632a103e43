/*
 * Loads pictures by name through one replaceable loader shared by the whole program, which starts
 * out reading image files.
 */
#include "pages/picture_source.h"

#include "objects/display_text.h"

#include <QImageReader>

namespace quarvel::pages {
namespace {

QImage ReadPictureFile(const std::string& name) {
    QImageReader reader(objects::ToDisplayText(name));
    const QSize size = reader.size();
    // The size is checked before decoding: 16384 on a side passes, 16385 does not, and a file
    // whose size cannot be told is refused.
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        return {};
    }
    return reader.read();
}

PictureLoader& Loader() {
    static PictureLoader loader = ReadPictureFile;
    return loader;
}

} // namespace

void SetPictureLoader(PictureLoader loader) {
    Loader() = loader ? std::move(loader) : PictureLoader(ReadPictureFile);
}

QImage LoadPagePicture(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    return Loader()(name);
}

} // namespace quarvel::pages
