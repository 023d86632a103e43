/*
 * Runs the file-open and file-save boxes and translates Windows filter strings into what Qt's
 * dialog expects. `RunFileBox` first settles the headless case from the next answer; otherwise it
 * lowers the stay-on-top windows, sets up the dialog from the box's fields and waits for the
 * choice. Cancel, an empty answer and a missing QApplication all give nullopt.
 */
#include "dialogs/file_boxes.h"

#include "dialogs/headless_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>

namespace quarvel::dialogs {
namespace {

// Stay-on-top windows made normal for as long as it lives.
class StayOnTopLowered {
public:
    StayOnTopLowered() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Windows that refuse focus are left as they are, and so are hidden ones, which the
            // `show` below would bring up.
            if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
                window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                // Changing a window flag hides the window in Qt, so it has to be shown again, here
                // and when the flag is restored.
                window->show();
                lowered_.push_back(window);
            }
        }
    }
    ~StayOnTopLowered() {
        // A window may be destroyed while the box is open; its QPointer is then null and is passed
        // over.
        for (const QPointer<QWidget>& window : lowered_) {
            if (window) {
                window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
                window->show();
            }
        }
    }
    // A copy would restore the same windows a second time, and too early.
    StayOnTopLowered(const StayOnTopLowered&) = delete;
    StayOnTopLowered& operator=(const StayOnTopLowered&) = delete;

private:
    std::vector<QPointer<QWidget>> lowered_;
};

QString QtPattern(const QString& pattern) {
    QStringList parts;
    for (const QString& part : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // Windows takes "*.*" as every file, while Qt would demand a dot in the name. "*.txt; *.*"
        // becomes "*.txt *".
        parts << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return parts.join(u' ');
}

} // namespace

QStringList QtFileFilters(const QString& windowsFilter) {
    QStringList filters;
    const QStringList fields = windowsFilter.split(u'|');
    // Fields come in pairs of description and pattern; with an odd count the last description has
    // no pattern.
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const QString description = fields[i].trimmed();
        const QString pattern = i + 1 < fields.size() ? QtPattern(fields[i + 1]) : QString();
        if (description.isEmpty() && pattern.isEmpty()) {
            continue;
        }
        // Qt reads the patterns from the last parentheses of the text.
        QString shown = description;
        // Drops a pattern already written in the description, so that it isn't shown twice: "Text
        // (*.txt)" with "*.txt;*.log" becomes "Text (*.txt *.log)".
        shown.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        if (shown.isEmpty()) {
            shown = pattern;
        }
        filters << shown + QStringLiteral(" (") +
                       (pattern.isEmpty() ? QStringLiteral("*") : pattern) + QStringLiteral(")");
    }
    if (filters.isEmpty()) {
        filters << QStringLiteral("All (*)");
    }
    return filters;
}

QString DefaultSuffix(const QString& windowsFilter) {
    const QStringList fields = windowsFilter.split(u'|');
    if (fields.size() < 2) {
        return {};
    }
    const QString first = fields[1].split(u';').value(0).trimmed();
    // "*.txt" gives "txt"; "*.*", "*.tar.gz" and "*.htm?" don't match and give no suffix.
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const QRegularExpressionMatch match = plain.match(first);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<QStringList> RunFileBox(const FileBox& box) {
    // Comes before the QApplication check, so a headless run needs no QApplication here.
    if (HeadlessDialogs()) {
        PrintHeadlessDialog(box.title, box.shown, QStringLiteral("OK|Cancel"));
        const std::optional<std::string> answer = TakeAnswer();
        if (!answer || answer->empty()) {
            return std::nullopt;
        }
        QStringList paths = QString::fromStdString(*answer).split(u';', Qt::SkipEmptyParts);
        // A box for one file keeps just the first path: "a.txt;b.txt" gives "a.txt".
        if (!box.multiple && paths.size() > 1) {
            paths.resize(1);
        }
        return paths;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    // Declared before the dialog, so it is destroyed after it: the windows go back on top only
    // once the box is gone, on either return.
    const StayOnTopLowered lowered;
    QFileDialog dialog(QApplication::activeWindow(), box.title, box.folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(QtFileFilters(box.filter));
    if (box.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A save may name a file that doesn't exist yet; the open modes below accept existing
        // files only.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(DefaultSuffix(box.filter));
        dialog.selectFile(box.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(box.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles();
}

} // namespace quarvel::dialogs
