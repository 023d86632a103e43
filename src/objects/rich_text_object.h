#pragma once
// What text and article objects share: the rich-text viewer they hold
// while their page is current, the variables they show as merge fields,
// links that run scripts through deferred events, mouse enter and leave
// that moving onto the viewer does not break, and the find dialog's search
// of their text (loading the viewer of an object on another page for it).
// Not an object class of its own: `TQuarvelText` and `TQuarvelArticle`
// derive from it.

#include "objects/quarvel_obj.h"
#include "objects/rich_text_viewer.h"
#include "objects/text_search.h"

#include <QPointer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::objects {

// OM_DEFERREDEVENT code of a clicked link (its target waits in the object).
inline constexpr int kDeferredHyperlink = 3;

class RichTextObject : public TQuarvelObj, public SearchableObject {
public:
    explicit RichTextObject(QWidget* parent);
    ~RichTextObject() override;

    // The viewer; null while the page is not current.
    TSpecialWPRichText* Viewer() const { return viewer_; }
    // The document's text as shown (fields showing their values).
    QString PlainText() const;

    int objectMessage(const ObjectMessage& message) override;
    // The variables its merge fields show, while it shows them.
    void watchedVariables(std::vector<std::string>& upperNames) const override;

    // SearchableObject.
    std::optional<TextMatch> findText(std::string_view upperText, int after) override;
    std::vector<const std::string*> searchedScripts() const override;
    bool highlightMatch(const TextMatch& match) override;
    void clearHighlight() override;

protected:
    // OM_PAGEENTER when there is no viewer: make one and fill it.
    virtual void createContent() = 0;
    // OM_PAGELEAVE: the viewer goes.
    virtual void releaseContent();
    // Whether there is anything to load (Txt, or a file name).
    virtual bool hasContent() const = 0;

    // A new viewer in `geometry`, wired to this object.
    TSpecialWPRichText* makeViewer(const QRect& geometry);
    // The object's font as the document's default font, at 96 dpi.
    QFont documentFont() const;
    // The code page of the object's font (0: the publication's).
    int fontCodePage() const;
    // A new, empty document in the object's font. It is filled apart from
    // the viewer, so that the viewer's layout takes it in once, lazily.
    std::unique_ptr<QTextDocument> newDocument() const;
    // Shows a filled document: links in the publication's link colour, the
    // rest in the font colour, variables as merge fields, the caret at the
    // start.
    void showDocument(std::unique_ptr<QTextDocument> document);
    // Variable references become merge fields; the caret to the start.
    void markVariables();
    // OM_VARIABLECHANGED: fields showing the variable show its new value.
    void refreshVariable(std::string_view upperName);

    // A clicked link with target `target`: posted, then run.
    virtual void hyperlinkClicked(const QString& target);
    void postHyperlink(const QString& target);
    void deferredEvent(int code) override;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual QRect viewerGeometry() const = 0;

    bool pageCurrent() const { return pageCurrent_; }

private:
    QPointer<TSpecialWPRichText> viewer_;
    bool pageCurrent_ = false; // entered by its page, not by a search
    bool mouseInside_ = false;
    std::deque<std::string> hyperlinks_;   // targets waiting for their deferred event
    std::vector<std::string> linkScripts_; // the links' scripts, for the find dialog
};

} // namespace quarvel::objects
