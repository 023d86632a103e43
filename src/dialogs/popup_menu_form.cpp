/*
 * Turns a "|"-separated string into a popup menu, runs it and reports which item was chosen.
 * ShowPopUpMenu splits the string, builds and places the form and calls the inherited Popup, which
 * blocks until the menu ends. During that loop the list's mouse signals and the keys handed to
 * popupKey both go through select, which turns a separator into no selection. The choice lives
 * only in the form, so selectedItem must be read after Popup returns and before the form is
 * deleted. Headless, the number comes from the answer text instead of the list.
 */
#include "dialogs/popup_menu_form.h"

#include "dialogs/dialog_font.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/popup_geometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QThread>
#include <charconv>

namespace quarvel::dialogs {
namespace {

// The pause between a key letter's item showing selected and the menu ending.
constexpr int kAcceleratorPauseMs = 150;

// The menu now running, or null. The QPointer clears itself when the form is deleted, whether by
// ShowPopUpMenu or together with its owner, so nothing has to reset it.
QPointer<TPopUpMenuForm>& OpenMenu() {
    static QPointer<TPopUpMenuForm> open;
    return open;
}

bool IsSeparator(const QString& item) {
    return item == QStringLiteral("-");
}

// Items on one line, 10 pixels in, "&" underlining its letter; separators
// as two lines, shadow above highlight.
class MenuItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        const QPalette& colours = option.palette;
        if (IsSeparator(text)) {
            painter->fillRect(option.rect, colours.color(QPalette::Button));
            // A separator row 9 pixels high starting at y 0 has its centre at 4, so the dark line
            // falls on 3 and the light one on 4.
            const int middle = option.rect.center().y();
            painter->setPen(colours.color(QPalette::Dark));
            painter->drawLine(option.rect.left(), middle - 1, option.rect.right(), middle - 1);
            painter->setPen(colours.color(QPalette::Light));
            painter->drawLine(option.rect.left(), middle, option.rect.right(), middle);
            return;
        }
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect, selected ? colours.color(QPalette::Highlight)
                                                : colours.color(QPalette::Button));
        painter->setPen(selected ? colours.color(QPalette::HighlightedText)
                                 : colours.color(QPalette::ButtonText));
        painter->drawText(
            option.rect.adjusted(TPopUpMenuForm::kTextInset, 0, -TPopUpMenuForm::kTextInset, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
    }
    // The height rule must stay the same as the constructor's, which adds up these heights to size
    // the window. If they differ, the rows no longer fill the list exactly.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int height = std::max(TPopUpMenuForm::kItemHeight, option.fontMetrics.height() + 4);
        return {1, IsSeparator(index.data().toString()) ? height / 2 : height};
    }
};

} // namespace

TPopUpMenuForm::TPopUpMenuForm(QWidget* owner, QStringList items, int maxHeight)
    : TPopUpPalette(owner), items_(std::move(items)) {
    setFont(DialogFont());
    headless_ = HeadlessDialogs();
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    // The list never takes the focus; keys reach popupKey through the application's event filter
    // instead. Mouse tracking is needed because itemEntered is otherwise not sent while no button
    // is held down.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setMouseTracking(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setItemDelegate(new MenuItemDelegate(list_));
    list_->setUniformItemSizes(false);
    // Very long menus: the list holds the texts, only the visible rows paint.
    list_->addItems(items_);
    const QFontMetrics metrics(font());
    const int itemHeight = std::max(kItemHeight, metrics.height() + 4);
    int widest = 0;
    int height = 0;
    // "&" is left out of the width because it is drawn as an underline, not as a character. With a
    // small font, the items "Open", "-" and "Close" add up to 18 + 9 + 18 = 45, and the frame
    // makes the window 49 high.
    for (const QString& item : items_) {
        widest = std::max(widest, metrics.horizontalAdvance(QString(item).remove(u'&')));
        height += IsSeparator(item) ? itemHeight / 2 : itemHeight;
    }
    int width = 2 * kTextInset + widest + 2 * kFrame;
    int clientHeight = height + 2 * kFrame;
    // A `maxHeight` of 0 or less sets no limit. When the menu is cut, the window grows by the
    // scroll bar's width so that the widest item keeps its room.
    if (maxHeight > 0 && clientHeight > maxHeight) {
        clientHeight = maxHeight;
        width += list_->verticalScrollBar()->sizeHint().width();
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    resize(width, clientHeight);
    list_->setGeometry(kFrame, kFrame, width - 2 * kFrame, clientHeight - 2 * kFrame);
    QObject::connect(list_, &QListWidget::itemEntered, this,
                     [this](QListWidgetItem* item) { select(list_->row(item)); });
    // A click on a separator does nothing and leaves the menu open.
    QObject::connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!IsSeparator(item->text())) {
            select(list_->row(item));
            endPopup(PopupResult::Ok);
        }
    });
}

void TPopUpMenuForm::select(int row) {
    if (row >= 0 && row < items_.size() && IsSeparator(items_[row])) {
        row = -1;
    }
    if (row != list_->currentRow()) {
        list_->setCurrentRow(row);
    }
    // This runs even if the current row was already -1, because selectedItem and popupKey look at
    // the selection as well as at the current row.
    if (row < 0) {
        list_->clearSelection();
    }
}

// Separators take a number too: in "Open", "-", "Close" the last item is row 2 and gives 3.
int TPopUpMenuForm::selectedItem() const {
    if (headless_) {
        return headlessChoice_;
    }
    const int row = list_->currentRow();
    return row >= 0 && !list_->selectedItems().isEmpty() ? row + 1 : 0;
}

QString TPopUpMenuForm::headlessLine() const {
    return QStringLiteral("menu: ") + items_.join(QStringLiteral(" | "));
}

// The whole answer has to be a number in range. With three items "3" gives 3, while "3x", "4",
// "0", an empty text or no answer at all give 0.
void TPopUpMenuForm::takeHeadlessAnswer(const std::optional<std::string>& answer) {
    int number = 0;
    if (answer) {
        const char* begin = answer->data();
        const char* end = begin + answer->size();
        auto [stop, error] = std::from_chars(begin, end, number);
        if (error != std::errc() || stop != end || number < 1 || number > items_.size()) {
            number = 0;
        }
    }
    headlessChoice_ = number;
}

// With the selection gone, Enter still ends the menu with Ok, but selectedItem then gives 0.
void TPopUpMenuForm::mouseMovedOutside() {
    select(-1);
}

void TPopUpMenuForm::popupKey(QKeyEvent& event) {
    // A current row that is not selected counts as no selection, passed on as -1.
    const int current = list_->selectedItems().isEmpty() ? -1 : list_->currentRow();
    std::optional<MenuMove> move;
    switch (event.key()) {
    case Qt::Key_Up:
        move = MenuMove::Up;
        break;
    case Qt::Key_Down:
        move = MenuMove::Down;
        break;
    case Qt::Key_Home:
        move = MenuMove::Home;
        break;
    case Qt::Key_End:
        move = MenuMove::End;
        break;
    default:
        break;
    }
    if (move) {
        select(MoveMenuSelection(items_, current, *move));
        return;
    }
    // Keys without text, such as Shift, find no row and beep like an unknown letter.
    const QString typed = event.text();
    const int row = typed.isEmpty() ? -1 : MenuAccelerator(items_, typed[0]);
    if (row < 0) {
        QApplication::beep();
        return;
    }
    select(row);
    // The repaint has to happen at once: the sleep blocks this thread, so a queued update would
    // not show before the menu ends.
    list_->repaint();
    QThread::msleep(kAcceleratorPauseMs);
    endPopup(PopupResult::Ok);
}

void TPopUpMenuForm::paintEvent(QPaintEvent*) {
    // The raised frame: white top and left, black right and bottom.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    // Drawn after the white lines, so the top right and bottom left corner pixels end up black.
    painter.setPen(Qt::black);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

MenuOutcome ShowPopUpMenu(QWidget* owner, QPoint at, const QRect& client, const QString& items) {
    // The running menu's loop handles events, so a second request can arrive inside the first
    // call. It only marks the first menu as cancelled; that call still deletes its own form. The
    // count comes from the string: "A|B|C" holds two "|", hence 3.
    if (OpenMenu()) {
        OpenMenu()->endPopup(PopupResult::Cancel);
        return {0, static_cast<int>(items.count(u'|')) + 1};
    }
    const QStringList lines = SplitMenuItems(items);
    if (lines.isEmpty()) {
        QApplication::beep();
        return {};
    }
    // The owner may delete the form while Popup runs. The QPointer then turns null, the outcome
    // keeps item 0 and the delete below does nothing.
    QPointer<TPopUpMenuForm> form = new TPopUpMenuForm(owner, lines, client.height());
    OpenMenu() = form;
    QPoint place = at;
    // For a client area starting at 100 and 400 wide, a menu 120 wide goes to 100 + 280 / 2 = 240.
    // Popup may still move it to fit the screen.
    if (place.x() == -1) {
        place.setX(client.left() + (client.width() - form->width()) / 2);
    }
    if (place.y() == -1) {
        place.setY(client.top() + (client.height() - form->height()) / 2);
    }
    const PopupResult result = form->Popup(place);
    MenuOutcome outcome{0, static_cast<int>(lines.size())};
    if (form && result == PopupResult::Ok) {
        outcome.item = form->selectedItem();
    }
    delete form.data();
    return outcome;
}

} // namespace quarvel::dialogs
