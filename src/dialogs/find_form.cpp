#include "dialogs/find_form.h"

#include "dialogs/dialog_font.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/query_box.h"
#include "engine/command_table.h"
#include "engine/integer_text.h"
#include "objects/group.h"
#include "objects/quarvel_obj.h"
#include "objects/text_search.h"
#include "pages/image_overlay.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <memory>

namespace quarvel::dialogs {
namespace {

constexpr int kMaxSearchLength = 45;
constexpr int kFlashes = 8;
constexpr int kFlashPauseMs = 50;
// Where a script's lines end, and which argument of TextWindow names its text.
constexpr std::string_view kLineBreaks = "\r\n\xB6";
constexpr int kSourceArgument = 5;

std::unique_ptr<TFindForm>& TheForm() {
    static std::unique_ptr<TFindForm> form;
    return form;
}

QString Text(std::string_view bytes) {
    return platform::CurrentCodePage().toUnicode(bytes);
}

// The objects of a page background in creation order, a group's members in
// its place; invisible objects and those wholly outside the page left out.
void CollectObjects(QWidget* container, std::vector<objects::TQuarvelObj*>& out) {
    if (container == nullptr) {
        return;
    }
    for (QObject* child : container->children()) {
        auto* object = dynamic_cast<objects::TQuarvelObj*>(child);
        if (object == nullptr || !object->VisibleState() || !object->IsOnPage()) {
            continue;
        }
        if (dynamic_cast<objects::TQuarvelGroup*>(object) != nullptr) {
            CollectObjects(object, out);
            continue;
        }
        out.push_back(object);
    }
}

} // namespace

TFindForm::TFindForm(QWidget* parent) : QDialog(parent) {
    setFont(DialogFont());
    setWindowFlags(kFixedDialogFlags | Qt::WindowStaysOnTopHint);
    setModal(false);
    prompt_ = new QLabel(this);
    prompt_->setTextFormat(Qt::PlainText);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(kMaxSearchLength);
    findButton_ = new QPushButton(this);
    findButton_->setDefault(true);
    nextButton_ = new QPushButton(this);
    closeButton_ = new QPushButton(this);
    connect(findButton_, &QPushButton::clicked, this, [this] { findFirst(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);
    connect(edit_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
}

void TFindForm::prepare(FindEnvironment environment, std::string scope) {
    environment_ = std::move(environment);
    scope_ = std::move(scope);
    setWindowTitle(Text(environment_.title));
    prompt_->setText(Text(environment_.prompt));
    findButton_->setText(Text(environment_.findFirst));
    nextButton_->setText(Text(environment_.findNext));
    closeButton_->setText(Text(environment_.close));
    layOut();
    // The text is kept upper-cased, so it reappears upper-cased.
    edit_->setText(Text(searchText_));
    updateButtons();
    edit_->setFocus();
}

void TFindForm::present() {
    if (!placed_) {
        // Centred on the screen the first time; after that where it was.
        if (const QScreen* screen = QApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            place_ = QPoint(area.left() + (area.width() - width()) / 2,
                            area.top() + (area.height() - height()) / 2);
        }
        placed_ = true;
    }
    // A window shown again is put where its frame was, not where its
    // client area was (which would move it down by its title bar).
    move(place_);
    show();
    raise();
    activateWindow();
}

void TFindForm::hideEvent(QHideEvent* event) {
    if (placed_ && !event->spontaneous()) {
        place_ = frameGeometry().topLeft();
    }
    QDialog::hideEvent(event);
}

void TFindForm::setSearchText(const QString& text) {
    edit_->setText(text.left(kMaxSearchLength));
}

// Buttons as wide as the widest caption + 16, in one row under the prompt
// and the edit, centred.
void TFindForm::layOut() {
    const QFontMetrics metrics(font());
    int w = 0;
    for (QPushButton* button : {findButton_, nextButton_, closeButton_}) {
        w = std::max(w, metrics.horizontalAdvance(button->text()) + 16);
    }
    const int h = std::max(25, metrics.height() + 4);
    const QSize promptSize = prompt_->sizeHint();
    const int editWidth = metrics.horizontalAdvance(QString(kMaxSearchLength / 2, u'W'));
    const int editHeight = edit_->sizeHint().height();
    const int rowWidth = promptSize.width() + editWidth + 4;
    const int clientWidth = std::max(3 * w + 32, rowWidth + 16);
    const int editTop = 12;
    const int editBottom = editTop + editHeight;
    const int promptLeft = clientWidth / 2 - rowWidth / 2;
    prompt_->setGeometry(promptLeft, editTop + (editHeight - promptSize.height()) / 2,
                         promptSize.width(), promptSize.height());
    edit_->setGeometry(promptLeft + promptSize.width() + 4, editTop, editWidth, editHeight);
    int left = clientWidth / 2 - (3 * w + 16) / 2;
    for (QPushButton* button : {findButton_, nextButton_, closeButton_}) {
        button->setGeometry(left, editBottom + 21, w, h);
        left += w + 8;
    }
    setFixedSize(clientWidth, editBottom + h + 33);
}

void TFindForm::updateButtons() {
    const bool typed = !edit_->text().isEmpty();
    findButton_->setEnabled(typed);
    nextButton_->setEnabled(typed && page_ != -1);
}

void TFindForm::resetState() {
    page_ = -1;
    matchObject_ = nullptr;
    matchPosition_ = -1;
    matchLength_ = 0;
    matchSource_.clear();
    pagePhase_ = 1;
    sources_.clear();
    sourceIndex_ = 0;
    pageQueue_.clear();
    pageNames_.clear();
    queuePosition_ = 0;
}

std::vector<std::string> TFindForm::sourceNames() const {
    std::vector<std::string> names;
    for (const auto& source : sources_) {
        names.push_back(source.first);
    }
    return names;
}

bool TFindForm::findFirst() {
    removeHighlight();
    resetState();
    return findNext();
}

bool TFindForm::findNext() {
    searchText_ =
        platform::CurrentCodePage().upper(platform::CurrentCodePage().fromUnicode(edit_->text()));
    const bool found = search();
    nextButton_->setEnabled(found);
    if (found) {
        nextButton_->setFocus();
    } else {
        edit_->setFocus();
        edit_->selectAll();
    }
    return found;
}

// Takes the next page to search; false when none is left or a named page
// does not exist.
bool TFindForm::advancePage() {
    matchObject_ = nullptr;
    matchPosition_ = -1;
    matchSource_.clear();
    pagePhase_ = 1;
    pages::TQVPageList* pages = environment_.pages;
    if (listMode_) {
        if (queuePosition_ >= pageNames_.size() || pageNames_[queuePosition_].empty()) {
            page_ = -1;
            return false;
        }
        const std::string& name = pageNames_[queuePosition_++];
        const int index = pages->IndexOfName(name);
        if (index < 1) {
            error_ = 1;
            if (environment_.setLastError) {
                environment_.setLastError("\"" + name + "\"||" +
                                          platform::Message(platform::msg::PageDoesNotExist));
            }
            page_ = -1;
            return false;
        }
        page_ = index;
        return true;
    }
    if (queuePosition_ >= pageQueue_.size()) {
        page_ = -1;
        return false;
    }
    page_ = pageQueue_[queuePosition_++];
    return true;
}

// The phases of a page, from where the previous match left off: its
// objects, its enter and exit actions (scanned for text sources), then the
// text-window sources met so far.
bool TFindForm::searchPage() {
    pages::TQVPage* page = environment_.pages->Page(page_);
    if (page == nullptr || page->Background() == nullptr) {
        return false;
    }
    if (pagePhase_ == 1) {
        if (searchObjects()) {
            return true;
        }
        pagePhase_ = 2;
    }
    if (pagePhase_ == 2) {
        scanScript(page->Background()->EnterAction());
        pagePhase_ = 3;
    }
    if (pagePhase_ == 3) {
        scanScript(page->Background()->ExitAction());
        pagePhase_ = 4;
    }
    if (pagePhase_ == 4) {
        if (searchSources()) {
            return true;
        }
        pagePhase_ = 5;
    }
    return false;
}

// Phase 1: the master page's objects (when shown), then the page's own,
// resuming after the previous match; an object whose text holds no match
// has its scripts scanned.
bool TFindForm::searchObjects() {
    pages::TQVPageList* pages = environment_.pages;
    pages::TQVPage* page = pages->Page(page_);
    std::vector<objects::TQuarvelObj*> candidates;
    if (page_ > 0 && page->Background()->ShowMasterPage() && pages->Page(0) != nullptr) {
        CollectObjects(pages->Page(0)->Background(), candidates);
    }
    CollectObjects(page->Background(), candidates);

    objects::TQuarvelObj* resumeAt = matchObject_;
    bool resuming = resumeAt != nullptr;
    for (objects::TQuarvelObj* object : candidates) {
        int after = -1;
        if (resuming) {
            if (object != resumeAt) {
                continue;
            }
            resuming = false;
            if (matchPosition_ == -1) {
                continue; // a whole-object match: go on with the next object
            }
            after = matchPosition_;
        }
        auto* searchable = dynamic_cast<objects::SearchableObject*>(object);
        if (searchable == nullptr) {
            continue;
        }
        if (const auto match = searchable->findText(searchText_, after)) {
            matchObject_ = object;
            matchPosition_ = match->position;
            matchLength_ = match->length;
            return true;
        }
        for (const std::string* script : searchable->searchedScripts()) {
            if (script != nullptr) {
                scanScript(*script);
            }
        }
    }
    matchObject_ = nullptr;
    matchPosition_ = -1;
    return false;
}

// Phase 4: each source from the source index on, the one of the previous
// match after that match; a source without a match has its hyperlink
// actions scanned for further sources.
bool TFindForm::searchSources() {
    TextWindowSearch* windows = environment_.textWindows;
    if (windows == nullptr) {
        return false;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    while (sourceIndex_ < sources_.size()) {
        const std::string name = sources_[sourceIndex_].first;
        const int after = codePage.equalsNoCase(matchSource_, name) ? matchPosition_ : -1;
        if (const auto match = windows->findInSource(name, searchText_, after)) {
            matchObject_ = nullptr;
            matchSource_ = name;
            matchPosition_ = match->position;
            matchLength_ = match->length;
            return true;
        }
        for (const std::string& action : windows->sourceActions(name)) {
            scanScript(action);
        }
        matchSource_.clear();
        ++sourceIndex_;
    }
    return false;
}

// Collects the text sources of the script's TextWindow lines; scanning
// never matches by itself.
void TFindForm::scanScript(std::string_view script) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t stop = script.find_first_of(kLineBreaks, start);
        if (stop == std::string_view::npos) {
            stop = script.size();
        }
        const std::string_view line = script.substr(start, stop - start);
        start = stop + 1;
        if (!codePage.equalsNoCase(engine::CommandWord(line), "TextWindow")) {
            continue;
        }
        const engine::SplitResult arguments = engine::SplitArguments(line);
        if (arguments.Count < kSourceArgument + 1) {
            continue;
        }
        std::string source = arguments.Param[kSourceArgument];
        if (source.find('[') != std::string::npos) {
            source = environment_.pages->objectHost().substitute(source);
        }
        if (source.empty()) {
            continue;
        }
        source = codePage.upper(source);
        const bool known = std::any_of(sources_.begin(), sources_.end(),
                                       [&source](const auto& s) { return s.first == source; });
        if (!known) {
            sources_.emplace_back(std::move(source), std::string(line));
        }
    }
}

bool TFindForm::search() {
    pages::TQVPageList* pages = environment_.pages;
    if (pages == nullptr || searchText_.empty()) {
        return false;
    }
    error_ = 0;
    removeHighlight();
    bool found = false;
    {
        const platform::WaitCursor busy;
        if (page_ == -1) {
            const platform::CodePage& codePage = platform::CurrentCodePage();
            listMode_ = false;
            pageQueue_.clear();
            pageNames_.clear();
            queuePosition_ = 0;
            if (scope_.empty() || codePage.equalsNoCase(scope_, "CURRENT")) {
                pageQueue_.push_back(pages->PageIndex());
            } else if (codePage.equalsNoCase(scope_, "ALL")) {
                for (int index = 1; index < pages->PageCount(); ++index) {
                    pageQueue_.push_back(index); // the master page is never searched itself
                }
            } else {
                listMode_ = true;
                std::size_t start = 0;
                while (start <= scope_.size()) {
                    const std::size_t bar = scope_.find('|', start);
                    const std::size_t stop = bar == std::string::npos ? scope_.size() : bar;
                    pageNames_.push_back(scope_.substr(start, stop - start));
                    if (bar == std::string::npos) {
                        break;
                    }
                    start = bar + 1;
                }
            }
            advancePage();
        }
        while (page_ != -1 && error_ == 0) {
            if (searchPage()) {
                found = true;
                break;
            }
            advancePage();
        }
    }
    if (found) {
        if (page_ != pages->PageIndex() && environment_.changePage) {
            environment_.changePage(page_);
        }
        if (environment_.pages != nullptr && page_ == environment_.pages->PageIndex()) {
            highlight();
        }
        return true;
    }
    resetState();
    if (error_ == 0) {
        QueryBox(environment_.title, environment_.notFound, environment_.ok,
                 environment_.alertImage);
    }
    return false;
}

// A text, an article or a text window shows its match selected until the
// next search.
void TFindForm::removeHighlight() {
    if (auto* previous = dynamic_cast<objects::SearchableObject*>(matchObject_.data())) {
        previous->clearHighlight();
    }
    if (!matchSource_.empty() && environment_.textWindows != nullptr) {
        environment_.textWindows->clearMatch(matchSource_);
    }
}

// The match shown: a text-window source in its window, any other object
// flashed; then the form moves out of its way and comes to the front.
void TFindForm::highlight() {
    QRect match;
    if (!matchSource_.empty()) {
        match = showSourceMatch();
    } else if (objects::TQuarvelObj* object = matchObject_;
               object != nullptr && object->parentWidget() != nullptr && object->isVisible()) {
        // Texts and articles select the match in their own text; the others
        // flash.
        auto* searchable = dynamic_cast<objects::SearchableObject*>(object);
        if (searchable != nullptr &&
            searchable->highlightMatch(objects::TextMatch{matchPosition_, matchLength_})) {
            match = QRect(object->mapToGlobal(QPoint(0, 0)), object->size());
        } else {
            match = flash(*object);
        }
    }
    if (!match.isEmpty()) {
        keepClearOf(match);
    }
    raise();
}

// Opens the text window of the matched source from its TextWindow line,
// split again without variables; its position is relative to the page.
QRect TFindForm::showSourceMatch() {
    TextWindowSearch* windows = environment_.textWindows;
    const auto source = std::find_if(sources_.begin(), sources_.end(),
                                     [this](const auto& s) { return s.first == matchSource_; });
    if (windows == nullptr || source == sources_.end()) {
        return {};
    }
    const engine::SplitResult arguments = engine::SplitArguments(source->second);
    TextWindowOpening opening;
    opening.title = arguments.Param[0];
    opening.x = engine::ReadInteger(arguments.Param[1]);
    opening.y = engine::ReadInteger(arguments.Param[2]);
    opening.width = engine::ReadInteger(arguments.Param[3]);
    opening.height = engine::ReadInteger(arguments.Param[4]);
    opening.source = arguments.Param[kSourceArgument];
    opening.wordWrap = platform::CurrentCodePage().equalsNoCase(arguments.Param[6], "WORDWRAP");
    pages::TQVPage* page = environment_.pages->Page(environment_.pages->PageIndex());
    if (page != nullptr && page->Background() != nullptr) {
        const QPoint origin = page->Background()->mapToGlobal(QPoint(0, 0));
        if (opening.x != -1) {
            opening.x += origin.x();
        }
        if (opening.y != -1) {
            opening.y += origin.y();
        }
    }
    return windows->showMatch(opening, objects::TextMatch{matchPosition_, matchLength_});
}

// Inverts the object's area on the page 8 times, so it ends as it began;
// the page and this form are repainted after every step, as transitions
// are, so neither shows stale pixels during the pauses. A list shows its
// matching item and only that item flashes.
QRect TFindForm::flash(objects::TQuarvelObj& object) {
    QWidget* area = object.parentWidget();
    QRect rect = object.geometry();
    if (auto* searchable = dynamic_cast<objects::SearchableObject*>(&object)) {
        const QRect item = searchable->showMatch(matchPosition_);
        if (!item.isEmpty()) {
            rect = item.translated(object.pos());
        }
    }
    QImage inverted = area->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    inverted.invertPixels();
    pages::ImageOverlay overlay(area, inverted);
    overlay.setGeometry(rect);
    for (int i = 0; i < kFlashes; ++i) {
        overlay.setVisible(i % 2 == 0);
        if (overlay.isVisible()) {
            overlay.raise();
            overlay.repaint();
        } else {
            area->repaint(rect);
        }
        if (isVisible()) {
            repaint();
        }
        QThread::msleep(kFlashPauseMs);
    }
    overlay.hide();
    area->repaint(rect);
    return {area->mapToGlobal(rect.topLeft()), rect.size()};
}

// Out of the way of the match: just below it, or above when the desktop
// ends first (never above 0).
void TFindForm::keepClearOf(QRect match) {
    if (isVisible() && frameGeometry().intersects(match)) {
        int top = match.bottom() + 1;
        const QScreen* screen = this->screen();
        if (screen != nullptr &&
            top + frameGeometry().height() > screen->availableGeometry().bottom()) {
            top = std::max(0, match.top() - frameGeometry().height());
        }
        move(x(), top);
    }
}

// --- commands ----------------------------------------------------------------------

TFindForm* FindForm() {
    return TheForm().get();
}

namespace {

TFindForm& PreparedForm(FindEnvironment environment, std::string_view scope) {
    std::unique_ptr<TFindForm>& form = TheForm();
    if (!form) {
        form = std::make_unique<TFindForm>();
        // The form must go before the application does.
        static bool cleanupAdded = false;
        if (!cleanupAdded) {
            cleanupAdded = true;
            qAddPostRoutine(CloseFind);
        }
    }
    form->prepare(std::move(environment), std::string(scope));
    return *form;
}

} // namespace

void OpenFind(FindEnvironment environment, std::string_view scope) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const std::string title = environment.title, prompt = environment.prompt;
    const QString buttons = Text(environment.findFirst) + u'|' + Text(environment.findNext) + u'|' +
                            Text(environment.close);
    TFindForm& form = PreparedForm(std::move(environment), scope);
    if (HeadlessDialogs()) {
        // Nobody types: the next answer is the text, found at once.
        PrintHeadlessDialog(Text(title), Text(prompt), buttons);
        if (const std::optional<std::string> answer = TakeAnswer(); answer && !answer->empty()) {
            form.setSearchText(Text(*answer));
            form.findFirst();
        }
        return;
    }
    form.present();
}

void FindFirstText(FindEnvironment environment, std::string_view text, std::string_view scope) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    TFindForm& form = PreparedForm(std::move(environment), scope);
    form.setSearchText(Text(text));
    form.findFirst();
}

void FindNextText() {
    if (TFindForm* form = FindForm()) {
        form->findNext();
    }
}

void CloseFind() {
    TheForm().reset();
}

} // namespace quarvel::dialogs
