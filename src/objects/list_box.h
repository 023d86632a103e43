#pragma once
// `TQuarvelListBox` (object type 10): an owner-drawn list inside the
// object's outline, with single or multiple selection (MULTISELECT=), its
// value by item text or position (VARTYPE=), and sorted items (SORTED=).

#include "objects/item_list.h"

#include <QListView>

namespace quarvel::objects {

// The inner list: no border, the object's fill as its background, the
// hot-spot cursor; it takes the focus only through its object.
class TSpecialListBox : public QListView {
public:
    explicit TSpecialListBox(QWidget* parent);
};

class TQuarvelListBox : public TQuarvelItemsObj {
public:
    explicit TQuarvelListBox(QWidget* parent);

    bool MultiSelect() const { return multiSelect_; }
    TSpecialListBox* ListBox() const { return listBox_; }

    int objectMessage(const ObjectMessage& message) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    std::vector<int> selectedRows() const override;
    void selectRows(std::span<const int> rows) override;
    bool multiSelect() const override { return multiSelect_; }
    void applyValue(std::string_view value) override;
    QWidget* innerControl() const override { return listBox_; }
    QRect rowRect(int row) const override;
    void itemsRebuilt() override;
    void styleInnerControl() override;
    void applyTabStop(bool tabStop) override;
    void LineChanged() override { placeInnerControl(); }
    void FillChanged() override { styleInnerControl(); }
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeInnerControl();
    void reapplyVariable();

    TSpecialListBox* listBox_;
    bool multiSelect_ = false;
};

} // namespace quarvel::objects
