#include "objects/rich_text_object.h"

#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/display_text.h"
#include "objects/object_host.h"
#include "objects/object_messages.h"
#include "objects/variable_watch.h"
#include "platform/codepage.h"
#include "richtext/document_text.h"

#include <QApplication>
#include <QCursor>
#include <QTextCursor>
#include <QTextDocument>

namespace quarvel::objects {

namespace {

constexpr char kScriptLineBreak = '\xB6';

// Variable references (upper case, as the document holds them) to their
// current values, through the running program.
richtext::FieldValue FieldValues(ObjectHost& host) {
    return [&host](const QString& reference) {
        return ToDisplayText(host.substitute(FromDisplayText(reference)));
    };
}

} // namespace

RichTextObject::RichTextObject(QWidget* parent) : TQuarvelObj(parent) {}

RichTextObject::~RichTextObject() = default;

QString RichTextObject::PlainText() const {
    return viewer_ ? richtext::CopiedText(viewer_->document()->toPlainText()) : QString();
}

int RichTextObject::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_PAGEENTER:
        pageCurrent_ = true;
        if (!viewer_) {
            createContent();
        }
        break;
    case OM_PAGELEAVE:
        pageCurrent_ = false;
        if (viewer_) {
            releaseContent();
        }
        break;
    default:
        break;
    }
    return TQuarvelObj::objectMessage(message);
}

void RichTextObject::releaseContent() {
    TSpecialWPRichText* viewer = viewer_;
    viewer_ = nullptr;
    viewer->hide();
    // Not deleted at once: the viewer may be the widget whose event is
    // being handled (a key or click that changed the page).
    viewer->deleteLater();
    VariableWatchChanged();
}

void RichTextObject::watchedVariables(std::vector<std::string>& upperNames) const {
    TQuarvelObj::watchedVariables(upperNames);
    if (!viewer_) {
        return;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (const QString& reference : richtext::FieldReferences(*viewer_->document())) {
        AppendBracketedNames(codePage.fromUnicode(reference), upperNames);
    }
}

TSpecialWPRichText* RichTextObject::makeViewer(const QRect& geometry) {
    auto* viewer = new TSpecialWPRichText(this); // owned by this object
    viewer->setGeometry(geometry);
    viewer->onHyperlink = [this](const QString& target) { hyperlinkClicked(target); };
    viewer->document()->setDefaultFont(documentFont());
    viewer->setEnabled(isEnabled());
    viewer->show();
    viewer_ = viewer;
    return viewer;
}

QFont RichTextObject::documentFont() const {
    QFont font = CaptionFont(Font());
    font.setStyleStrategy(QFont::PreferDefault); // running text reads better smoothed
    return font;
}

int RichTextObject::fontCodePage() const {
    return Font().charset == 1 ? 0 : platform::CodePage::forCharset(Font().charset).number();
}

std::unique_ptr<QTextDocument> RichTextObject::newDocument() const {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(documentFont());
    return document;
}

void RichTextObject::showDocument(std::unique_ptr<QTextDocument> document) {
    if (!viewer_) {
        return;
    }
    richtext::StyleLinks(*document, ToQColor(Host().richTextSettings().linkColor));
    richtext::MarkVariables(*document, FieldValues(Host()));
    // The automatic text colour is the font's.
    QPalette palette = viewer_->palette();
    palette.setColor(QPalette::Text, ToQColor(Font().color));
    viewer_->setPalette(palette);
    document->setParent(viewer_); // the viewer deletes the document it showed before
    viewer_->setDocument(document.release());
}

void RichTextObject::markVariables() {
    if (!viewer_) {
        return;
    }
    richtext::MarkVariables(*viewer_->document(), FieldValues(Host()));
    // Fields marked before the variables had their values show them now.
    richtext::RefreshFields(*viewer_->document(), FieldValues(Host()));
    viewer_->moveCursor(QTextCursor::Start);
    VariableWatchChanged();
}

void RichTextObject::refreshVariable(std::string_view upperName) {
    if (!viewer_ || !richtext::HasFieldFor(*viewer_->document(), ToDisplayText(upperName))) {
        return;
    }
    richtext::RefreshFields(*viewer_->document(), FieldValues(Host()));
    update();
}

void RichTextObject::hyperlinkClicked(const QString& target) {
    postHyperlink(target);
}

void RichTextObject::postHyperlink(const QString& target) {
    if (wiredHandler(ObjectEvent::Hyperlink) == ActionHandler::None) {
        return;
    }
    // The target is copied now: a click during page teardown cannot refer
    // to a document that is gone when the event arrives.
    hyperlinks_.push_back(FromDisplayText(target));
    postDeferredEvent(kDeferredHyperlink);
}

void RichTextObject::deferredEvent(int code) {
    if (code != kDeferredHyperlink) {
        TQuarvelObj::deferredEvent(code);
        return;
    }
    if (hyperlinks_.empty()) {
        return;
    }
    const std::string target = std::move(hyperlinks_.front());
    hyperlinks_.pop_front();
    if (!Host().startingUp()) {
        raiseEvent(ObjectEvent::Hyperlink, target);
    }
}

// Entering the viewer from the object's margin is no leave: the pointer is
// inside until it is over neither of them.
void RichTextObject::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (mouseInside_) {
        return;
    }
    mouseInside_ = true;
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseEnter);
    }
}

void RichTextObject::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    if (!mouseInside_ || (under != nullptr && (under == this || isAncestorOf(under)))) {
        return;
    }
    mouseInside_ = false;
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseLeave);
    }
}

void RichTextObject::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    if (viewer_) {
        viewer_->setGeometry(viewerGeometry());
    }
}

std::optional<TextMatch> RichTextObject::findText(std::string_view upperText, int after) {
    linkScripts_.clear();
    if (!hasContent()) {
        return std::nullopt; // straight to the action scripts
    }
    // An object on another page has no viewer: it gets one for the search
    // and gives it back when nothing was found there.
    const bool loadedHere = !viewer_;
    if (loadedHere) {
        createContent();
    }
    if (!viewer_) {
        return std::nullopt;
    }
    const QTextDocument& document = *viewer_->document();
    const auto match = richtext::FindInDocument(document, ToDisplayText(upperText), after + 1);
    for (const QString& target : richtext::LinkTargets(document)) {
        if (target.startsWith(QLatin1Char(':'))) {
            continue; // a jump inside the article, no script
        }
        std::string script;
        for (const char c : FromDisplayText(target)) {
            if (c == kScriptLineBreak) {
                script += "\r\n";
            } else {
                script += c;
            }
        }
        linkScripts_.push_back(std::move(script));
    }
    if (!match && loadedHere && !pageCurrent_) {
        releaseContent();
    }
    if (!match) {
        return std::nullopt;
    }
    return TextMatch{match->position, match->length};
}

std::vector<const std::string*> RichTextObject::searchedScripts() const {
    std::vector<const std::string*> scripts;
    for (const std::string& script : linkScripts_) {
        scripts.push_back(&script);
    }
    scripts.push_back(&EnterAction());
    scripts.push_back(&ExitAction());
    return scripts;
}

bool RichTextObject::highlightMatch(const TextMatch& match) {
    if (!viewer_ || match.position < 0) {
        return false;
    }
    QTextCursor selection(viewer_->document());
    selection.setPosition(match.position);
    selection.setPosition(match.position + match.length, QTextCursor::KeepAnchor);
    viewer_->setTextCursor(selection);
    viewer_->ensureCursorVisible();
    return true;
}

void RichTextObject::clearHighlight() {
    if (!viewer_) {
        return;
    }
    QTextCursor cursor = viewer_->textCursor();
    cursor.setPosition(cursor.selectionStart());
    viewer_->setTextCursor(cursor);
    viewer_->viewport()->update();
}

} // namespace quarvel::objects
