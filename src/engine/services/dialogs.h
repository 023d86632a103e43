#pragma once
// The dialogs scripts open: message, input and folder boxes, the find form,
// and the help viewer.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

// The message dialog: title, text ("|" and CR break lines), the captions of
// its buttons separated by "|", and a picture (a publication file name or
// empty).
struct QueryBoxRequest {
    std::string title;
    std::string text;
    std::string buttons;
    std::string picture;
};

// A file-open or file-save box. The filter is description and pattern
// pairs separated by "|" (patterns within a pair by ";"); paths are in the
// Windows view.
struct FileBoxRequest {
    std::string title;
    std::string filter;
    std::string folder;   // open: the initial folder (empty: the current one)
    std::string fileName; // save: the default file or folder
    bool multiple = false;
    bool oldStyle = false;
};

class Dialogs {
public:
    // The pressed button's number (1 for the first), 0 when closed otherwise.
    virtual int queryBox(const QueryBoxRequest& request) = 0;
    // The error dialog: the text with the publication's error title, a single
    // OK button and its alert-box picture.
    virtual void showError(std::string_view text) = 0;
    // The common error display for failures outside [LastError] (a registry
    // value of the wrong type, ...): the application's title, the text, the
    // OK button and the alert-box picture.
    virtual void showAlert(std::string_view text) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                                std::string_view initial) = 0;
    // The folder chooser, `initial` preselected (Windows view); the chosen
    // folder, nullopt when cancelled.
    virtual std::optional<std::string> folderBox(std::string_view title,
                                                 std::string_view initial) = 0;
    // The file-open box: the chosen file's full path, several joined by ";";
    // nullopt when cancelled.
    virtual std::optional<std::string> fileOpenBox(const FileBoxRequest& request) = 0;
    // The file-save box (overwrite prompt): the chosen full path; nullopt
    // when cancelled.
    virtual std::optional<std::string> fileSaveBox(const FileBoxRequest& request) = 0;
    // The find form over the pages in `scope` (Find): shown for the user to
    // type the text.
    virtual void openFind(std::string_view scope) = 0;
    // Prepares the find form without showing it and finds `text` in `scope`
    // (FindFirst); a failure sets [LastError].
    virtual void findFirst(std::string_view text, std::string_view scope) = 0;
    // The next match of the find form's text, when the form exists (FindNext).
    virtual void findNext() = 0;
    // Opens the help viewer on `helpFile` (Windows view) at `topic` (the
    // contents when empty); false when no viewer can show the file.
    virtual bool openHelp(std::string_view helpFile, std::string_view topic) = 0;

protected:
    ~Dialogs() = default;
};

} // namespace quarvel::engine
