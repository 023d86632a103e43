/*
 * Shows a text file in a rich text viewer that exists only between createContent and
 * releaseContent. Setters store their value at all times and touch the viewer only if there is
 * one; createContent applies the stored values to a new viewer and loads the file. LoadTextFile is
 * the one path that fills the viewer: it resolves the name, builds a document, shows it and then
 * restores a position. Scroll position and a requested bookmark are kept here while there is no
 * viewer.
 */
#include "objects/article.h"

#include "objects/colors.h"
#include "objects/display_text.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/object_messages.h"
#include "objects/rich_text_layout.h"
#include "platform/codepage.h"
#include "platform/wait_cursor.h"
#include "richtext/document_loader.h"
#include "richtext/document_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <exception>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

const ObjectClassRegistration kArticle({
    .type = ObjectType::Article,
    .name = "TQuarvelArticle",
    .make = MakeObject<TQuarvelArticle>,
    .events = Wire({{ObjectEvent::Hyperlink, ActionHandler::RunHyperlink},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction}),
});

} // namespace

TQuarvelArticle::TQuarvelArticle(QWidget* parent) : RichTextObject(parent) {
    acceptKeys(KeyGroup::Font | KeyGroup::Actions | KeyGroup::Hint);
    setTabStopRule(TabStopRule::OnPage);
}

bool TQuarvelArticle::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        setTextFile(line.text);
        return true;
    case Key::WordWrap:
        setWordWrap(line.boolean);
        return true;
    case Key::ScrollBar:
        setScrollBars(line.boolean);
        return true;
    case Key::AllowCopy:
        setAllowCopy(line.boolean);
        return true;
    case Key::OverrideFont:
        // Only stored; LoadTextFile reads it the next time it builds a document.
        overrideFont_ = line.boolean;
        return true;
    default:
        return RichTextObject::applyOwnKey(line);
    }
}

void TQuarvelArticle::setTextFile(std::string file) {
    if (file == textFile_) {
        return;
    }
    textFile_ = std::move(file);
    // A bracket marks a possible variable reference. Names without one are not substituted and
    // ignore variable changes.
    fileHasVariables_ = textFile_.find('[') != std::string::npos;
    LoadTextFile(false);
}

void TQuarvelArticle::setWordWrap(bool wrap) {
    if (wrap == wordWrap_) {
        return;
    }
    wordWrap_ = wrap;
    if (Viewer()) {
        Viewer()->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    }
    // The wrap setting is also an input to LoadDocument, so the document is built again. It starts
    // at the top, as a position from the old line breaks would show other text.
    LoadTextFile(true);
}

void TQuarvelArticle::setScrollBars(bool on) {
    if (on == scrollBars_) {
        return;
    }
    scrollBars_ = on;
    if (Viewer()) {
        Viewer()->setScrollBars(on);
    }
    LoadTextFile(true);
}

void TQuarvelArticle::setAllowCopy(bool allow) {
    if (allow == allowCopy_) {
        return;
    }
    allowCopy_ = allow;
    applyCopyMode();
}

void TQuarvelArticle::applyCopyMode() {
    if (!Viewer()) {
        return;
    }
    const RichTextSettings settings = Host().richTextSettings();
    // The captions are fetched from the host at each call and converted from the publication's
    // text to display text.
    Viewer()->setAllowCopy(allowCopy_, ToDisplayText(settings.copyCaption),
                           ToDisplayText(settings.selectAllCaption));
}

QRect TQuarvelArticle::viewerGeometry() const {
    return ArticleViewerRect(rect(), LineWidth());
}

void TQuarvelArticle::LineChanged() {
    // The viewer's rectangle is derived from the line width, so it has to follow each change of
    // the border.
    if (Viewer()) {
        Viewer()->setGeometry(viewerGeometry());
    }
}

void TQuarvelArticle::createContent() {
    // Comes first: applyCopyMode, applyTabStop and LoadTextFile do nothing while there is no
    // viewer.
    TSpecialWPRichText* viewer = makeViewer(viewerGeometry());
    viewer->setLineWrapMode(wordWrap_ ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    viewer->setLeftTextOffset(kArticleTextOffset);
    viewer->setScrollBars(scrollBars_);
    viewer->installEventFilter(this);
    applyCopyMode();
    applyTabStop(IsOnPage());
    // Passing false returns the reader to the position saved by releaseContent. Loading comes last
    // so that the text meets a viewer that is already set up.
    LoadTextFile(false);
}

void TQuarvelArticle::releaseContent() {
    // Read before the base class releases the content. Call this only while there is a viewer, as
    // the pointer is used unchecked.
    savedTop_ = Viewer()->verticalPosition();
    RichTextObject::releaseContent();
}

void TQuarvelArticle::LoadTextFile(bool resetPosition) {
    TSpecialWPRichText* viewer = Viewer();
    if (viewer == nullptr) {
        return;
    }
    // Shows the wait cursor until this function returns, by whichever way.
    platform::WaitCursor busy;
    if (resetPosition) {
        savedTop_ = 0;
    }
    try {
        // Built apart from the viewer, so the old text stays until the new document is complete.
        // An empty file name shows this document empty.
        std::unique_ptr<QTextDocument> document = newDocument();
        if (!textFile_.empty()) {
            resolvedFile_ = fileHasVariables_ ? Host().substitute(textFile_) : textFile_;
            if (!resolvedFile_.empty() && resolvedFile_.front() == '!') {
                // One leading mark is removed after substitution, so it may also come from a
                // variable: "!notes.txt" is looked up as "notes.txt".
                resolvedFile_.erase(0, 1);
            }
            // A file that is neither in the archive nor on the disk shows an
            // empty viewer, without a message.
            if (const std::optional<std::string> bytes = Host().textFile(resolvedFile_)) {
                const auto kind = richtext::DetectDocumentKind(*bytes, resolvedFile_, true);
                richtext::LoadDocument(*bytes, kind, wordWrap_, *document, fontCodePage());
                if (overrideFont_) {
                    // Must follow LoadDocument, as it formats only text that is already in the
                    // document.
                    applyFontOverride(*document);
                }
            }
        }
        showDocument(std::move(document));
    } catch (const std::exception&) {
        viewer->document()->clear(); // the object stays without content
    }
    // A jump requested while there was no viewer wins over the saved scroll position. Both need
    // the text in place, so they come after showDocument.
    if (!pendingBookmark_.empty()) {
        const std::string bookmark = std::move(pendingBookmark_);
        // A moved-from string has no guaranteed content; clearing it keeps the jump from being
        // repeated at the next load.
        pendingBookmark_.clear();
        JumpToBookmark(bookmark);
    } else if (savedTop_ > 0) {
        viewer->setVerticalPosition(savedTop_);
    }
}

void TQuarvelArticle::applyFontOverride(QTextDocument& document) {
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(documentFont());
    // Merging replaces the font properties, bold and italics included, but keeps what the format
    // does not name, such as text colours and links.
    all.mergeCharFormat(format);
}

void TQuarvelArticle::JumpToBookmark(const std::string& name) {
    TSpecialWPRichText* viewer = Viewer();
    if (viewer == nullptr) {
        // Kept for the next load; a later request replaces an earlier one.
        pendingBookmark_ = name;
        return;
    }
    const std::optional<int> position =
        richtext::FindBookmark(*viewer->document(), ToDisplayText(name));
    // An unknown bookmark leaves the view where it is.
    if (!position) {
        return;
    }
    viewer->scrollToParagraphOf(*position);
}

void TQuarvelArticle::hyperlinkClicked(const QString& target) {
    // A leading colon means a place in this document: ":intro" scrolls to the bookmark "intro" and
    // posts no hyperlink event.
    if (target.startsWith(QLatin1Char(':'))) {
        JumpToBookmark(FromDisplayText(target.mid(1)));
        return;
    }
    postHyperlink(target);
}

bool TQuarvelArticle::highlightMatch(const TextMatch& match) {
    if (!RichTextObject::highlightMatch(match)) {
        return false;
    }
    // Focus moves only once the base class has highlighted the match. The focus change reaches
    // eventFilter, which repaints the frame.
    Viewer()->setFocus(Qt::OtherFocusReason);
    return true;
}

std::string TQuarvelArticle::SelectedText() const {
    return Viewer() ? FromDisplayText(Viewer()->selectionText()) : std::string();
}

void TQuarvelArticle::applyTabStop(bool tabStop) {
    if (Viewer()) {
        // Without a tab stop the viewer takes no focus from clicks either, as NoFocus rules out
        // both.
        Viewer()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    }
}

int TQuarvelArticle::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        if (Viewer()) {
            markVariables();
        }
        break;
    case OM_VARIABLECHANGED: {
        // A file named by the variable loads again, from the top.
        const std::string upperFile = platform::CurrentCodePage().upper(textFile_);
        // The file name is raised to upper case for the search, so the message must bring its
        // variable name in upper case: "[Dir]" matches "DIR". An empty name is excluded because it
        // would be found in any text.
        if (fileHasVariables_ && !message.variableName.empty() &&
            upperFile.find(message.variableName) != std::string::npos) {
            LoadTextFile(true);
        } else {
            // The variable does not name the file, so the document stays and only its shown value
            // is refreshed.
            refreshVariable(message.variableName);
        }
        break;
    }
    case OM_PAGESHOWN:
        if (Viewer() && scrollBars_) {
            Viewer()->update();
        }
        break;
    default:
        break;
    }
    return RichTextObject::objectMessage(message);
}

bool TQuarvelArticle::eventFilter(QObject* watched, QEvent* event) {
    // The viewer has the focus but this object draws the frame, so it must repaint itself when
    // that changes. The event still goes on to the base class.
    if (watched == Viewer() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(); // the focus frame
    }
    return RichTextObject::eventFilter(watched, event);
}

void TQuarvelArticle::paintContent(QPainter& painter) {
    // The frame needs a focused viewer, the host's consent and a border to lie in; a line width of
    // 0 leaves no room.
    if (Viewer() == nullptr || !Viewer()->hasFocus() || !Host().showMarquee() || LineWidth() <= 0) {
        return;
    }
    const QRect frame = ArticleFocusRect(rect(), LineWidth());
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // Taking one off keeps a 10-pixel frame on pixels 0 to 9.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace quarvel::objects
