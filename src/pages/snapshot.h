#pragma once
// `--snapshot DIR`: after every shown page, DIR/NNN-<page name>.png of the
// page area, NNN counting from 001.

#include "pages/page_list.h"

#include <QImage>
#include <QString>
#include <string>

namespace quarvel::pages {

class SnapshotWriter {
public:
    explicit SnapshotWriter(QString directory) : directory_(std::move(directory)) {}

    // Composes page `index` and writes it (replacing any earlier file of the
    // same name atomically). Returns the path written, or an empty string.
    QString write(TQVPageList& pages, int index);
    // Writes `image` as the next snapshot of the page named `pageName`.
    QString write(const QImage& image, const std::string& pageName);

    // "NNN-<name>.png"; characters that cannot be in a file name become "_".
    static QString FileName(int number, const std::string& pageName);

private:
    QString directory_;
    int count_ = 0;
};

} // namespace quarvel::pages
