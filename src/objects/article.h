#pragma once
// `TQuarvelArticle` (type 2): a text file from the archive or the disk
// (its name may hold variables) shown in a scrolling viewer: RTF, HTML or
// plain text as the viewer reads them, caret-coded ".TXT" files through
// their converter. It keeps its scroll position per visit of its page,
// jumps to bookmarks (links to ":name", ArticleJumpTo), scrolls by lines
// with Up and Down, and when AllowCopy is on lets the reader select and
// copy through a context menu.

#include "objects/rich_text_object.h"

#include <string>

class QTextDocument;

namespace quarvel::objects {

class TQuarvelArticle : public RichTextObject {
public:
    explicit TQuarvelArticle(QWidget* parent);

    // The viewer (absent while the page is not current).
    TSpecialWPRichText* Article() const { return Viewer(); }
    const std::string& TextFile() const { return textFile_; }
    void setTextFile(std::string file);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    bool ScrollBars() const { return scrollBars_; }
    void setScrollBars(bool on);
    bool AllowCopy() const { return allowCopy_; }
    void setAllowCopy(bool allow);
    bool OverrideFont() const { return overrideFont_; }
    // The file name as last loaded, variables replaced.
    const std::string& ResolvedFile() const { return resolvedFile_; }
    int SavedTop() const { return savedTop_; }

    // Loads the file into the viewer; `resetPosition` starts at the top.
    void LoadTextFile(bool resetPosition);
    // Scrolls so that the bookmark's paragraph is at the top (links to
    // ":name", ArticleJumpTo); without a viewer, once it has loaded.
    void JumpToBookmark(const std::string& name);
    // The selection as copying gives it ("SelectedText").
    std::string SelectedText() const;

    int objectMessage(const ObjectMessage& message) override;
    // An article's match is selected, scrolled into view and focused.
    bool highlightMatch(const TextMatch& match) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void createContent() override;
    void releaseContent() override;
    bool hasContent() const override { return !textFile_.empty(); }
    QRect viewerGeometry() const override;
    void hyperlinkClicked(const QString& target) override;
    void applyTabStop(bool tabStop) override;
    void LineChanged() override;
    void paintContent(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyCopyMode();
    void applyFontOverride(QTextDocument& document);
    void restoreScroll();

    std::string textFile_;
    std::string resolvedFile_;
    bool fileHasVariables_ = false;
    bool wordWrap_ = true;
    bool scrollBars_ = true;
    bool allowCopy_ = false;
    bool overrideFont_ = false;
    int savedTop_ = 0;
    std::string pendingBookmark_;
};

} // namespace quarvel::objects
