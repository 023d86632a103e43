#include "dialogs/find_form.h"

#include "dialogs/dialog_font.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/query_box.h"
#include "objects/group.h"
#include "objects/quarvel_obj.h"
#include "objects/text_search.h"
#include "pages/page_list.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/wait_cursor.h"

#include <QApplication>
#include <QFontMetrics>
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
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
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
    pageQueue_.clear();
    pageNames_.clear();
    queuePosition_ = 0;
}

bool TFindForm::findFirst() {
    clearHighlight();
    resetState();
    return findNext();
}

// A text or article shows its match selected until the next search.
void TFindForm::clearHighlight() {
    if (auto* previous = dynamic_cast<objects::SearchableObject*>(matchObject_.data())) {
        previous->clearHighlight();
    }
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

// Phase 1 of a page: the master page's objects (when shown), then its own,
// resuming after the previous match.
bool TFindForm::searchPage() {
    pages::TQVPageList* pages = environment_.pages;
    pages::TQVPage* page = pages->Page(page_);
    if (page == nullptr || page->Background() == nullptr) {
        return false;
    }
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
    }
    return false;
}

bool TFindForm::search() {
    pages::TQVPageList* pages = environment_.pages;
    if (pages == nullptr || searchText_.empty()) {
        return false;
    }
    error_ = 0;
    clearHighlight();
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

// Flashes the matched object by inverting it 8 times, so it ends as it began.
void TFindForm::highlight() {
    objects::TQuarvelObj* object = matchObject_;
    if (object == nullptr || object->parentWidget() == nullptr || !object->isVisible()) {
        return;
    }
    // Texts and articles select the match in their own text instead.
    auto* searchable = dynamic_cast<objects::SearchableObject*>(object);
    if (searchable != nullptr &&
        searchable->highlightMatch(objects::TextMatch{matchPosition_, matchLength_})) {
        moveOutOfTheWay(*object);
        return;
    }
    QImage inverted = object->grab().toImage();
    inverted.invertPixels();
    QLabel flash(object->parentWidget());
    flash.setGeometry(object->geometry());
    flash.setPixmap(QPixmap::fromImage(inverted));
    for (int i = 0; i < kFlashes; ++i) {
        flash.setVisible(i % 2 == 0);
        flash.raise();
        object->parentWidget()->repaint(object->geometry());
        QThread::msleep(kFlashPauseMs);
    }
    flash.hide();
    moveOutOfTheWay(*object);
}

// Out of the way of the match: just below it, or above when the desktop
// ends first.
void TFindForm::moveOutOfTheWay(const QWidget& object) {
    const QRect match(object.mapToGlobal(QPoint(0, 0)), object.size());
    if (isVisible() && frameGeometry().intersects(match)) {
        int top = match.bottom() + 1;
        const QScreen* screen = this->screen();
        if (screen != nullptr &&
            top + frameGeometry().height() > screen->availableGeometry().bottom()) {
            top = std::max(0, match.top() - frameGeometry().height());
        }
        move(x(), top);
    }
    raise();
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
    form.show();
    form.raise();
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
