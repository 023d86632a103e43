#pragma once
// `TFindForm`: the modeless find window. It searches the visible texts of
// the pages' objects, page after page (the current page, all pages or a
// list of page names), changes to the page of a match and highlights it.
// One form exists at a time; it is created on first use and kept, and its
// search state survives between Find Next calls.

#include "dialogs/text_window_search.h"
#include "objects/quarvel_obj.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvel::pages {
class TQVPageList;
}

namespace quarvel::dialogs {

// What the find form needs of the running publication.
struct FindEnvironment {
    pages::TQVPageList* pages = nullptr;
    // The text windows' sources (phase 4); none: no source is searched.
    TextWindowSearch* textWindows = nullptr;
    // ChangePage (page-change and exit actions included).
    std::function<void(int index)> changePage;
    std::function<void(std::string_view text)> setLastError;
    // L_FINDTITLE, L_FINDPROMPT, L_FINDFIRST, L_FINDNEXT, L_FINDERROR,
    // L_CLOSE, L_OK and the ALERTBOXIMAGE picture.
    std::string title, prompt, findFirst, findNext, notFound, close, ok, alertImage;
};

class TFindForm : public QDialog {
public:
    explicit TFindForm(QWidget* parent = nullptr);

    // Prepares the form for a Find or FindFirst command.
    void prepare(FindEnvironment environment, std::string scope);
    void setSearchText(const QString& text);
    // Shows the form: centred on the screen the first time, then where the
    // user left it.
    void present();
    // The Find First and Find Next buttons; true when a match was found.
    bool findFirst();
    bool findNext();

    // Where the last match is; -1 and null when there is none.
    int matchPage() const { return page_; }
    objects::TQuarvelObj* matchObject() const { return matchObject_; }
    // The text-window source of the last match (upper-cased), or empty.
    const std::string& matchSource() const { return matchSource_; }
    // The text sources met in the scripts scanned so far, in order.
    std::vector<std::string> sourceNames() const;

    QLineEdit* searchEdit() const { return edit_; }
    QPushButton* findButton() const { return findButton_; }
    QPushButton* nextButton() const { return nextButton_; }
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void layOut();
    void updateButtons();
    void resetState();
    bool search();
    bool advancePage();
    bool searchPage();
    bool searchObjects();
    bool searchSources();
    void scanScript(std::string_view script);
    void removeHighlight();
    void highlight();
    QRect flash(objects::TQuarvelObj& object);
    QRect showSourceMatch();
    void keepClearOf(QRect match);

    FindEnvironment environment_;
    std::string scope_;
    std::string searchText_;             // upper-cased
    std::vector<int> pageQueue_;         // modes current and all
    std::vector<std::string> pageNames_; // mode list
    std::size_t queuePosition_ = 0;
    bool listMode_ = false;
    int page_ = -1;
    QPointer<objects::TQuarvelObj> matchObject_;
    int matchPosition_ = -1;
    int matchLength_ = 0;
    int error_ = 0;
    // 1 objects, 2 enter action, 3 exit action, 4 text-window sources, 5 done.
    int pagePhase_ = 1;
    // Text sources of TextWindow lines: the upper-cased source and the line.
    std::vector<std::pair<std::string, std::string>> sources_;
    std::size_t sourceIndex_ = 0;
    std::string matchSource_;
    bool placed_ = false; // centred on the screen once, then where the user leaves it
    QPoint place_;        // the frame's top-left corner

    QLabel* prompt_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// `OpenFind`: prepares the form and shows it (the Find command). Under
// --headless it prints its line and takes the next --answer as the text to
// find first.
void OpenFind(FindEnvironment environment, std::string_view scope);
// `FindFirstText`: prepares the form without showing it and finds `text`.
void FindFirstText(FindEnvironment environment, std::string_view text, std::string_view scope);
// `FindNextText`: Find Next when the form exists.
void FindNextText();
// `CloseFind`: closes and destroys the form.
void CloseFind();
// The form, when it exists.
TFindForm* FindForm();

} // namespace quarvel::dialogs
