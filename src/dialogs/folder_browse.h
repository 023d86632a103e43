#pragma once
// `TFolderBrowse`: the folder chooser behind FolderBox, Qt's folder dialog
// for file-system folders only.

#include <string>

namespace quarvel::dialogs {

class TFolderBrowse {
public:
    std::string Title;     // publication bytes
    std::string Directory; // host path: preselected before, chosen after

    // True only when a folder was chosen. Under --headless the dialog prints
    // its line (buttons OK|Cancel) and takes the next --answer as the chosen
    // folder; no answer left counts as Cancel.
    bool Execute();
};

} // namespace quarvel::dialogs
