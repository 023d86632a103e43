/*
 * Saves page pictures as numbered PNG files: the page overload composes the picture and passes it
 * with the caption to the image overload, which does the numbering and saving.
 */
#include "pages/snapshot.h"

#include "objects/display_text.h"
#include "pages/page_show.h"
#include "platform/numbered_file_name.h"

#include <QDir>
#include <QSaveFile>

namespace quarvel::pages {

QString SnapshotWriter::FileName(int number, const std::string& pageName) {
    return platform::NumberedFileName(number, objects::ToDisplayText(pageName), u"png");
}

QString SnapshotWriter::write(TQVPageList& pages, int index) {
    TQVPage* page = pages.Page(index);
    if (page == nullptr) {
        return {};
    }
    return write(ComposePage(pages, index), page->Caption());
}

QString SnapshotWriter::write(const QImage& image, const std::string& pageName) {
    QDir().mkpath(directory_);
    // The number is used up even when saving fails, so a failed snapshot leaves a gap.
    const QString path = QDir(directory_).filePath(FileName(++count_, pageName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return {};
    }
    return path;
}

} // namespace quarvel::pages
