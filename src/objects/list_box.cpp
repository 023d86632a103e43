/*
 * Shows the shared item list in a QListView set inside the object's outline, with single or
 * extended selection. The reader's selection changes arrive through the selection model's signal
 * and go on to the variable and ChangeAction. In the other direction, a variable's value is turned
 * into rows and selected under `syncing_`, which keeps that signal from writing it back. After a
 * rebuild the variable is read again to restore the selection.
 */
#include "objects/list_box.h"

#include "objects/colors.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"

#include <QItemSelectionModel>
#include <QScrollBar>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

const ObjectClassRegistration kListBox({
    .type = ObjectType::ListBox,
    .name = "TQuarvelListBox",
    .make = MakeObject<TQuarvelListBox>,
    .events = kInputEvents,
});

} // namespace

TSpecialListBox::TSpecialListBox(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    // Lets the view measure one row for all, which holds because ItemDelegate gives the same size
    // for each.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setCursor(Qt::PointingHandCursor);
}

TQuarvelListBox::TQuarvelListBox(QWidget* parent)
    : TQuarvelItemsObj(parent), listBox_(new TSpecialListBox(this)) {
    // The model must be set before the connection below: setModel gives the view a new selection
    // model, and a connection to the earlier one would miss the reader's changes.
    listBox_->setModel(&model());
    listBox_->setItemDelegate(new ItemDelegate(*this));
    listBox_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(listBox_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { readerChangedSelection(); });
    setCursor(Qt::PointingHandCursor);
    placeInnerControl();
}

bool TQuarvelListBox::applyOwnKey(const KeyLine& line) {
    if (line.number == Key::MultiSelect) {
        multiSelect_ = line.boolean;
        listBox_->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
        return true;
    }
    return TQuarvelItemsObj::applyOwnKey(line);
}

void TQuarvelListBox::placeInnerControl() {
    // A line width of 2 in a 100 by 50 object leaves the list 96 by 46 at (2, 2). A negative width
    // counts as 0, so the list never extends past the object.
    const int inset = std::max(LineWidth(), 0);
    listBox_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

void TQuarvelListBox::resizeEvent(QResizeEvent* event) {
    TQuarvelItemsObj::resizeEvent(event);
    placeInnerControl();
}

// A click on the outline gives the list the focus.
void TQuarvelListBox::mousePressEvent(QMouseEvent* event) {
    listBox_->setFocus(Qt::MouseFocusReason);
    TQuarvelItemsObj::mousePressEvent(event);
}

void TQuarvelListBox::styleInnerControl() {
    QPalette palette = listBox_->palette();
    palette.setColor(QPalette::Base, ToQColor(FillColor()));
    palette.setColor(QPalette::Window, ToQColor(FillColor()));
    listBox_->setPalette(palette);
    listBox_->setFont(itemFont());
    // The item height comes from the font, so the rows are laid out again.
    listBox_->doItemsLayout();
}

void TQuarvelListBox::applyTabStop(bool tabStop) {
    // The object is in the tab order; the focus it takes goes to the
    // inner control, which a click focuses even off the tab order.
    TQuarvelItemsObj::applyTabStop(tabStop);
    listBox_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(listBox_);
}

std::vector<int> TQuarvelListBox::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : listBox_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Qt promises no order for selected rows, while removal relies on ascending rows and
    // applyValue takes the first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TQuarvelListBox::selectRows(std::span<const int> rows) {
    // Callers may already hold a guard on this flag; each guard restores the value it found, so
    // nesting works.
    SyncGuard guard(syncing_);
    QItemSelectionModel* selection = listBox_->selectionModel();
    QItemSelection wanted;
    for (const int row : rows) {
        const QModelIndex index = model().index(row);
        wanted.select(index, index);
    }
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty()) {
        // NoUpdate moves the current item without touching the selection just made.
        selection->setCurrentIndex(model().index(rows.front()), QItemSelectionModel::NoUpdate);
        listBox_->scrollTo(model().index(rows.front()));
    }
}

// Selects only when the rows differ from the current ones, so an unchanged value does not scroll
// the list. In single selection -1 stands for no row, both in what is passed and in what comes
// back.
void TQuarvelListBox::applyValue(std::string_view value) {
    const std::vector<int> current = selectedRows();
    if (multiSelect_) {
        bool unchanged = false;
        const std::vector<int> rows =
            RowsForValue(Items(), value, variableType_, current, &unchanged);
        if (!unchanged) {
            selectRows(rows);
        }
        return;
    }
    const int now = current.empty() ? -1 : current.front();
    const int row = RowForValue(Items(), value, variableType_, now);
    if (row != now) {
        selectRows(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    }
}

QRect TQuarvelListBox::rowRect(int row) const {
    const QRect item = listBox_->visualRect(model().index(row));
    // A row partly scrolled out yields only its visible part; one wholly outside yields an empty
    // rectangle.
    const QRect shown = item.intersected(listBox_->viewport()->rect());
    return shown.isEmpty()
               ? QRect()
               : QRect(listBox_->viewport()->mapTo(this, shown.topLeft()), shown.size());
}

// Without a bound variable, the selection stays empty after a rebuild.
void TQuarvelListBox::reapplyVariable() {
    if (!VarName().empty()) {
        applyValue(Host().variable(VarName()));
    }
}

void TQuarvelListBox::itemsRebuilt() {
    reapplyVariable();
}

int TQuarvelListBox::objectMessage(const ObjectMessage& message) {
    if (message.id == OM_PAGESHOWN) {
        // The scroll bars are drawn again after a page composition.
        listBox_->update();
        listBox_->viewport()->update();
    }
    return TQuarvelItemsObj::objectMessage(message);
}

} // namespace quarvel::objects
