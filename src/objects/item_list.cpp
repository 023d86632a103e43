/*
 * Keeps the items of a list in a Qt model, draws them, and keeps the bound variable in step with
 * the selection. Text from `Txt` passes through substitution, splitting and optional sorting into
 * the model; the item commands then alter the model directly. Whatever path changes rows,
 * `syncing_` is set meanwhile so that the resulting selection signals are not taken for the
 * reader's. `writing_` marks the object's own variable write, so the notice it causes is not
 * applied back. A command changes the rows first, restores the selection where needed, and writes
 * the variable last.
 */
#include "objects/item_list.h"

#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/object_host.h"
#include "objects/variable_watch.h"
#include "platform/codepage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <numeric>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

// Text starts this far from an item's left edge.
constexpr int kItemIndent = 4;
constexpr std::int32_t kColorHighlight = kSystemColorBase | 13;
constexpr std::int32_t kColorHighlightText = kSystemColorBase | 14;

} // namespace

// "abc" and "ABC" compare equal without case, so the bytes decide and "ABC" comes first. Only
// identical strings are left unordered, which is why sorting without stability gives a repeatable
// result.
bool ItemsInOrder(std::string_view a, std::string_view b) {
    const int order = platform::CurrentCodePage().compareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

// An empty line between two breaks is kept as an empty item: "a\r\n\r\nb\n" gives "a", "" and "b".
// Empty text gives no items.
std::vector<std::string> SplitItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            items.emplace_back(text.substr(start));
            break;
        }
        items.emplace_back(text.substr(start, end - start));
        // CR LF is stepped over as one break; taken singly, the LF would add an empty item after
        // each line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return items;
}

// --- the model ------------------------------------------------------------------

void ItemListModel::setCodePage(const platform::CodePage& codePage) {
    if (codePage_ != &codePage) {
        codePage_ = &codePage;
        // The same bytes can become other characters in the new code page, so the measured width
        // no longer holds.
        widest_ = -1;
        if (!items_.empty()) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
    }
}

void ItemListModel::setItems(std::vector<std::string> items) {
    beginResetModel();
    items_ = std::move(items);
    widest_ = -1;
    endResetModel();
}

// `row` is not checked here: it must lie in 0 to the item count, the count meaning the end. The
// change has to happen between the begin and end calls, which let attached views and selections
// follow the rows.
void ItemListModel::insertItem(int row, std::string text) {
    beginInsertRows({}, row, row);
    items_.insert(items_.begin() + row, std::move(text));
    widest_ = -1;
    endInsertRows();
}

void ItemListModel::removeItem(int row) {
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    widest_ = -1;
    endRemoveRows();
}

void ItemListModel::removeRowsIn(std::span<const int> sortedRows) {
    // Goes from the last row to the first, so a removal never shifts a row still to be removed.
    // For rows 1 and 3, row 3 goes first and 1 is still right. This relies on `sortedRows` being
    // ascending.
    for (auto it = sortedRows.rbegin(); it != sortedRows.rend(); ++it) {
        removeItem(*it);
    }
}

void ItemListModel::changeItem(int row, std::string text) {
    items_[row] = std::move(text);
    widest_ = -1;
    emit dataChanged(index(row), index(row));
}

// `to` is the row the item has afterwards. Moving 1 to 3 in a, b, c, d erases b, leaving a, c, d,
// and inserts it at 3: a, c, d, b. Qt is told 4 in that case. `from` and `to` must differ, as Qt
// refuses a move onto itself. The widest item stays the same, so its width is kept.
void ItemListModel::moveItem(int from, int to) {
    // Qt names the destination as the row the item goes before.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    std::string moved = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(moved));
    endMoveRows();
}

// A model reset makes views drop their selection, so the caller passes it in as flags and selects
// again from them. Without a flag set the strings are sorted alone; otherwise each travels in a
// pair with its flag, and `marked` needs one entry per item.
void ItemListModel::sortItems(std::vector<bool>& marked) {
    beginResetModel();
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) {
        std::sort(items_.begin(), items_.end(), ItemsInOrder);
    } else {
        std::vector<std::pair<std::string, bool>> rows;
        rows.reserve(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            rows.emplace_back(std::move(items_[i]), marked[i]);
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return ItemsInOrder(a.first, b.first); });
        for (std::size_t i = 0; i < rows.size(); ++i) {
            items_[i] = std::move(rows[i].first);
            marked[i] = rows[i].second;
        }
    }
    endResetModel();
}

// A binary search, so the items must already be in ItemsInOrder order. In a, b, b, c the text "b"
// gets row 3.
int ItemListModel::sortedRow(std::string_view text) const {
    const auto at = std::upper_bound(
        items_.begin(), items_.end(), text,
        [](std::string_view t, const std::string& item) { return ItemsInOrder(t, item); });
    return static_cast<int>(at - items_.begin());
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: an item has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const platform::CodePage& codePage =
        codePage_ != nullptr ? *codePage_ : platform::CurrentCodePage();
    return codePage.toUnicode(items_[index.row()]);
}

int ItemListModel::widestItem(const QFontMetrics& metrics) const {
    // -1 means not measured. An empty list measures 0, which counts as a valid result.
    if (widest_ < 0) {
        const platform::CodePage& codePage =
            codePage_ != nullptr ? *codePage_ : platform::CurrentCodePage();
        widest_ = 0;
        for (const std::string& item : items_) {
            widest_ = std::max(widest_, metrics.horizontalAdvance(codePage.toUnicode(item)));
        }
    }
    return widest_;
}

// --- drawing --------------------------------------------------------------------

ItemDelegate::ItemDelegate(TQuarvelItemsObj& owner)
    : QAbstractItemDelegate(&owner), owner_(owner) {}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    owner_.paintItem(*painter, option.rect, index.data().toString(),
                     option.state.testFlag(QStyle::State_Selected),
                     option.state.testFlag(QStyle::State_HasFocus));
}

// Each row reports the same size, with the width of the widest item, so a view that measures a
// single row still gets the full scroll extent.
QSize ItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {owner_.itemExtent(), owner_.itemHeight()};
}

// --- the shared object ------------------------------------------------------------

TQuarvelItemsObj::TQuarvelItemsObj(QWidget* parent)
    : TQuarvelInputObj(parent, kInputKeys), model_(new ItemListModel(this)) {
    setTabStopRule(TabStopRule::OnPage);
}

bool TQuarvelItemsObj::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::VarType:
        // Any number other than 1 selects Text.
        variableType_ = line.integer == 1 ? ListVariableType::Index : ListVariableType::Text;
        return true;
    case Key::Sorted:
        sorted_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

void TQuarvelItemsObj::setBeingRead(bool reading) {
    TQuarvelInputObj::setBeingRead(reading);
    if (!reading) {
        styleInnerControl();
    }
}

// Only the outline is drawn around the inner control.
void TQuarvelItemsObj::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

QFont TQuarvelItemsObj::itemFont() const {
    return CaptionFont(Font());
}

int TQuarvelItemsObj::itemHeight() const {
    return QFontMetrics(itemFont()).height();
}

int TQuarvelItemsObj::itemExtent() const {
    return model_->widestItem(QFontMetrics(itemFont())) + kItemIndent;
}

void TQuarvelItemsObj::paintItem(QPainter& painter, const QRect& rect, const QString& text,
                                 bool selected, bool focused) const {
    painter.save();
    painter.fillRect(rect, ToQColor(selected ? kColorHighlight : FillColor()));
    painter.setFont(itemFont());
    painter.setPen(ToQColor(selected ? kColorHighlightText : Font().color));
    painter.drawText(rect.adjusted(kItemIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    if (focused) {
        // The dotted focus rectangle of the platform's list items.
        QPen dotted(ToQColor(selected ? kColorHighlightText : Font().color));
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline drawn on the full rectangle would fall one pixel outside it at the
        // right and bottom, so the size is reduced by one.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

// --- items ---------------------------------------------------------------------------

int TQuarvelItemsObj::itemCount() const {
    return model_->rowCount();
}

const std::string& TQuarvelItemsObj::item(int row) const {
    return model_->items().at(row);
}

// Returns false, changing nothing, when the list is full or `row` is outside 0 to the count. The
// guard covers only the model change; the variable is written after it, since an insertion above
// the selection can change the selected row.
bool TQuarvelItemsObj::insertItem(int row, std::string_view text) {
    if (itemCount() >= kMaxListItems || row < 0 || row > itemCount()) {
        return false;
    }
    {
        SyncGuard guard(syncing_);
        model_->insertItem(row, std::string(text));
    }
    afterCommand();
    return true;
}

// In a sorted list the item goes behind its equals, otherwise to the end. A full list refuses it
// through insertItem.
bool TQuarvelItemsObj::appendItem(std::string_view text) {
    return insertItem(sorted_ ? model_->sortedRow(text) : itemCount(), text);
}

void TQuarvelItemsObj::removeItem(int row) {
    if (row < 0 || row >= itemCount()) {
        return;
    }
    // The rest of the selection stays; the inner control must not choose
    // a row in place of the removed one.
    std::vector<int> kept;
    // The rows are read before the model changes. With 1, 3 and 5 selected, removing 3 leaves 1
    // and 4: rows below the removed one move up by one.
    for (const int selected : selectedRows()) {
        if (selected != row) {
            kept.push_back(selected < row ? selected : selected - 1);
        }
    }
    {
        SyncGuard guard(syncing_);
        model_->removeItem(row);
        selectRows(kept);
    }
    afterCommand();
}

void TQuarvelItemsObj::removeAllItems() {
    {
        SyncGuard guard(syncing_);
        model_->setItems({});
        selectRows({});
    }
    afterCommand();
}

// Does nothing for an object with single selection. The rows are copied first, because removing
// items changes the selection they come from; selectedRows gives them in the ascending order that
// removeRowsIn needs.
void TQuarvelItemsObj::removeSelectedItems() {
    if (!multiSelect()) {
        return;
    }
    const std::vector<int> rows = selectedRows();
    {
        SyncGuard guard(syncing_);
        model_->removeRowsIn(rows);
        selectRows({});
    }
    afterCommand();
}

// No row moves here, but a variable holding the item's text must follow when the selected item
// changes, so the selection is written again.
void TQuarvelItemsObj::changeItem(int row, std::string_view text) {
    if (row < 0 || row >= itemCount()) {
        return;
    }
    model_->changeItem(row, std::string(text));
    afterCommand();
}

void TQuarvelItemsObj::moveItem(int from, int to) {
    if (from < 0 || to < 0 || from >= itemCount() || to >= itemCount() || from == to) {
        return;
    }
    {
        SyncGuard guard(syncing_);
        model_->moveItem(from, to);
    }
    afterCommand();
}

// The selection follows the items, not the row numbers. With c, a, b and c selected, the flags 1,
// 0, 0 come back as 0, 0, 1, and row 2 is selected.
void TQuarvelItemsObj::sortItems() {
    std::vector<bool> marked(itemCount(), false);
    for (const int row : selectedRows()) {
        marked[row] = true;
    }
    {
        SyncGuard guard(syncing_);
        model_->sortItems(marked);
        std::vector<int> rows;
        for (int row = 0; row < static_cast<int>(marked.size()); ++row) {
            if (marked[row]) {
                rows.push_back(row);
            }
        }
        selectRows(rows);
    }
    afterCommand();
}

// After adding, deleting, changing, moving and sorting the variable is
// written from the selection; as it then says what the selection shows,
// showing it again (which list boxes do after adding, deleting and
// changing) changes nothing.
void TQuarvelItemsObj::afterCommand() {
    writeSelection();
    update();
}

void TQuarvelItemsObj::writeSelection() {
    if (VarName().empty()) {
        return;
    }
    const std::vector<int> rows = selectedRows();
    // A notice for this variable that arrives during the write finds `writing_` set and leaves the
    // selection alone.
    SyncGuard guard(writing_);
    writeVariable(SelectionValue(Items(), rows, variableType_));
}

// The variable is written before the event is posted, so ChangeAction runs with the new value in
// place. Selection changes made under `syncing_` stop here.
void TQuarvelItemsObj::readerChangedSelection() {
    if (syncing_) {
        return;
    }
    writeSelection();
    postChange();
}

void TQuarvelItemsObj::rebuildItems() {
    std::vector<std::string> items = SplitItems(Host().substitute(Txt()));
    // The cut comes before sorting, so the lines kept are the first ones of the text, not the
    // first in sorted order.
    if (items.size() > static_cast<std::size_t>(kMaxListItems)) {
        items.resize(kMaxListItems);
    }
    if (sorted_) {
        std::stable_sort(items.begin(), items.end(), ItemsInOrder);
    }
    SyncGuard guard(syncing_);
    model_->setCodePage(platform::CodePage::forCharset(Font().charset));
    model_->setItems(std::move(items));
    // The selection is cleared without writing the variable, so itemsRebuilt can still show the
    // value it held.
    selectRows({});
}

// --- messages ------------------------------------------------------------------------

int TQuarvelItemsObj::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        styleInnerControl();
        rebuildItems();
        clearVariableWhenSwitching();
        itemsRebuilt();
        break;
    case OM_VARIABLECHANGED:
        // One notice can concern both the item text and the bound variable. The items are rebuilt
        // first, so the value is then matched against the new ones.
        if (!message.variableName.empty() && platform::CurrentCodePage().upper(Txt()).find(
                                                 message.variableName) != std::string::npos) {
            rebuildItems();
            itemsRebuilt();
        }
        if (isBoundVariable(message) && !writing_) {
            SyncGuard guard(syncing_);
            applyValue(noticeValue(message));
        }
        break;
    default:
        break;
    }
    return TQuarvelInputObj::objectMessage(message);
}

// Names in `Txt` are watched as well, since a change of one must rebuild the items.
void TQuarvelItemsObj::watchedVariables(std::vector<std::string>& upperNames) const {
    TQuarvelInputObj::watchedVariables(upperNames);
    AppendBracketedNames(platform::CurrentCodePage().upper(Txt()), upperNames);
}

// --- the object commands ----------------------------------------------------------------

void TQuarvelItemsObj::focusObject() {
    if (isVisible()) {
        innerControl()->setFocus(Qt::OtherFocusReason);
    }
}

std::int64_t TQuarvelItemsObj::objectHandle() {
    return NativeHandle(*innerControl());
}

// --- find -----------------------------------------------------------------------------

std::optional<TextMatch> TQuarvelItemsObj::findText(std::string_view upperText, int after) {
    if (upperText.empty()) {
        return std::nullopt;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (int row = std::max(after + 1, 0); row < itemCount(); ++row) {
        if (codePage.upper(item(row)).find(upperText) != std::string::npos) {
            return TextMatch{row, static_cast<int>(upperText.size())};
        }
    }
    return std::nullopt;
}

// The selection is made before the rectangle is taken, because selecting may scroll the row into
// view. A position outside the list gives an empty rectangle.
QRect TQuarvelItemsObj::showMatch(int position) {
    if (position < 0 || position >= itemCount()) {
        return {};
    }
    {
        SyncGuard guard(syncing_);
        selectRows(std::vector<int>{position});
    }
    return rowRect(position);
}

std::vector<const std::string*> TQuarvelItemsObj::searchedScripts() const {
    return {&ChangeAction(), &EnterAction(), &ExitAction()};
}

} // namespace quarvel::objects
