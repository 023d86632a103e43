/*
 * Lets the user pick a folder, taking the next queued answer in headless mode and Qt's folder
 * dialog otherwise. Directory is both input and output and is overwritten only on the paths that
 * return true.
 */
#include "dialogs/folder_browse.h"

#include "dialogs/headless_dialogs.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QFileDialog>

namespace quarvel::dialogs {

bool TFolderBrowse::Execute() {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const QString title = codePage.toUnicode(Title);
    if (HeadlessDialogs()) {
        PrintHeadlessDialog(title, QString::fromStdString(Directory), QStringLiteral("OK|Cancel"));
        std::optional<std::string> answer = TakeAnswer();
        // An empty answer counts as a cancel too, so it cannot wipe the preselected Directory.
        if (!answer || answer->empty()) {
            return false;
        }
        Directory = std::move(*answer);
        return true;
    }
    // Widget dialogs need a QApplication; with a plain QCoreApplication, or no instance, the cast
    // gives null and the call ends like a cancel.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title,
                                                             QString::fromStdString(Directory),
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return false;
    }
    Directory = chosen.toStdString();
    return true;
}

} // namespace quarvel::dialogs
