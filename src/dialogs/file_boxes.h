#pragma once
// The file-open and file-save boxes: Qt's own file dialog (never the
// desktop portal), so they look the same on every desktop and can be driven
// headless and in tests. While one is open every stay-on-top window of the
// player is a normal window, so the box is never hidden behind them.
//
// Headless, a box prints "dialog: TITLE | FOLDER | OK|Cancel" (the folder or
// default file as the script gave it) and takes the
// next --answer as the chosen path (several joined by ";"; empty: Cancel).

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace quarvel::dialogs {

// "Text|*.txt;*.log|All|*.*" as Qt's "Text (*.txt *.log);;All (*)". A
// description without a pattern stands alone with its own name as the
// pattern; an empty filter is "All (*)".
QStringList QtFileFilters(const QString& windowsFilter);
// The extension a file name gets when typed without one: the first
// filter's first pattern when it is "*.EXT" with a plain EXT, else empty.
QString DefaultSuffix(const QString& windowsFilter);

struct FileBox {
    QString title;
    QString filter;   // the Windows form
    QString folder;   // host path; empty: the current folder
    QString fileName; // the proposed name (save)
    QString shown;    // headless: the folder or default as the script gave it
    bool save = false;
    bool multiple = false;
};

// The chosen host paths (headless: the answer's paths as given), nullopt
// after Cancel.
std::optional<QStringList> RunFileBox(const FileBox& box);

} // namespace quarvel::dialogs
