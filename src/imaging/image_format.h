#pragma once
// Picture format codes, as stored in the parameters' file type.

namespace quarvel::imaging {

enum class ImageFormat : int {
    Unrecognised = 0,
    Tiff = 1,
    Gif = 2,
    Jpeg = 3,
    Pcx = 4,
    Bitmap = 5,
    Icon = 6,
    // 7 is not used.
    Png = 8,
    Metafile = 9,          // ".wmf" and ".emf" by extension; placeable WMF by content
    EnhancedMetafile = 10, // recognised by content only
};

} // namespace quarvel::imaging
