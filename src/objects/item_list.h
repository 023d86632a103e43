#pragma once
// What list boxes and combo boxes share: their items (the inner control's
// model, kept as bytes in the code page), the owner drawing of an item with
// the object's font and colours, and the item commands. The item list is
// `Txt` split into lines with its variables replaced, rebuilt at OM_START
// and whenever a variable it names changes; the commands change it until
// the next rebuild.

#include "engine/services/input_objects.h"
#include "objects/input_objects.h"
#include "objects/list_values.h"
#include "objects/text_search.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {
class CodePage;
}

namespace quarvel::objects {

// A list holds at most this many items; more are refused. Far beyond any
// list a reader can use, it keeps a runaway script from taking all memory.
inline constexpr int kMaxListItems = 1'000'000;

// The order of sorted items: without regard to case, then by their bytes,
// so equal-looking items always come out in the same order.
bool ItemsInOrder(std::string_view a, std::string_view b);

// `text` split into lines (CR LF, LF or CR); a last line break adds no item.
std::vector<std::string> SplitItems(std::string_view text);

class ItemListModel : public QAbstractListModel {
public:
    explicit ItemListModel(QObject* parent) : QAbstractListModel(parent) {}

    const std::vector<std::string>& items() const { return items_; }
    void setCodePage(const platform::CodePage& codePage);

    void setItems(std::vector<std::string> items);
    void insertItem(int row, std::string text);
    void removeItem(int row);
    void removeRowsIn(std::span<const int> sortedRows);
    void changeItem(int row, std::string text);
    void moveItem(int from, int to);
    // Sorts with ItemsInOrder; `marked` (one flag per row) moves with its
    // items.
    void sortItems(std::vector<bool>& marked);
    // The row where `text` goes in a sorted list (after its equals).
    int sortedRow(std::string_view text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Pixel width of the widest item; measured again only after a change.
    int widestItem(const QFontMetrics& metrics) const;

private:
    std::vector<std::string> items_;
    const platform::CodePage* codePage_ = nullptr;
    mutable int widest_ = -1;
};

class TQuarvelItemsObj;

// Draws an item as the object's own: the highlight colours when selected,
// else the fill colour and the font's colour; text 4 pixels in; a focus
// rectangle on the focused item. Every item is as high as an "M".
class ItemDelegate : public QAbstractItemDelegate {
public:
    explicit ItemDelegate(TQuarvelItemsObj& owner);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TQuarvelItemsObj& owner_;
};

class TQuarvelItemsObj : public TQuarvelInputObj,
                         public engine::ListObject,
                         public SearchableObject {
public:
    explicit TQuarvelItemsObj(QWidget* parent);

    int VariableType() const { return static_cast<int>(variableType_); }
    bool Sorted() const { return sorted_; }
    const std::vector<std::string>& Items() const { return model_->items(); }
    ItemListModel& model() const { return *model_; }

    // The font items are drawn with and their height.
    QFont itemFont() const;
    int itemHeight() const;
    // Widest item + 4 pixels: the horizontal scroll extent.
    int itemExtent() const;
    // Draws one item (the delegate and the closed combo box).
    void paintItem(QPainter& painter, const QRect& rect, const QString& text, bool selected,
                   bool focused) const;

    // engine::ListObject
    int itemCount() const override;
    const std::string& item(int row) const override;
    bool insertItem(int row, std::string_view text) override;
    bool appendItem(std::string_view text) override;
    void removeItem(int row) override;
    void removeAllItems() override;
    void removeSelectedItems() override;
    void changeItem(int row, std::string_view text) override;
    void moveItem(int from, int to) override;
    void sortItems() override;

    // SearchableObject: the items after the previous match; the matching
    // item's row is the match position.
    std::optional<TextMatch> findText(std::string_view upperText, int after) override;
    std::vector<const std::string*> searchedScripts() const override;
    // The matching item becomes the selection, as the inner control's own
    // choice would (the variable is not written).
    QRect showMatch(int position) override;

    int objectMessage(const ObjectMessage& message) override;
    // The bound variable and those the item text names.
    void watchedVariables(std::vector<std::string>& upperNames) const override;
    // The object commands: invalidating, the focus and the window handle of
    // the inner control.
    void refreshObject() override { update(); }
    void focusObject() override;
    std::int64_t objectHandle() override;
    // The inner control takes the font and colours once the keys are read.
    void setBeingRead(bool reading) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;

    // The selection, in list order.
    virtual std::vector<int> selectedRows() const = 0;
    // Selects exactly `rows` (none when empty) without raising a change.
    virtual void selectRows(std::span<const int> rows) = 0;
    virtual bool multiSelect() const { return false; }
    // The list or drop-down list inside the outline.
    virtual QWidget* innerControl() const = 0;
    // Where a row is drawn, in the object's coordinates (empty: not shown).
    virtual QRect rowRect(int row) const { return {}; }
    // Shows the bound variable's value in the selection.
    virtual void applyValue(std::string_view value) = 0;
    // After the items were rebuilt from `Txt`: list boxes show the
    // variable's value again, combo boxes do not.
    virtual void itemsRebuilt() {}
    // The reader changed the selection: write the variable, run the action.
    void readerChangedSelection();
    // Writes the bound variable from the selection.
    void writeSelection();
    // Items from `Txt` with variables replaced.
    void rebuildItems();
    // Fonts and colours of the inner control after the keys were read.
    virtual void styleInnerControl() {}

    ListVariableType variableType_ = ListVariableType::Text;
    bool sorted_ = false;
    bool syncing_ = false; // the object itself changes the selection
    bool writing_ = false; // the variable notice is this object's own write

private:
    void afterCommand();

    ItemListModel* model_;
};

} // namespace quarvel::objects
