#pragma once
// `TQuarvelComboBox` (object type 11): an owner-drawn drop-down list inside
// the object's outline; the reader can only pick one of its items. The
// object is as high as its inner control plus the outline.

#include "objects/item_list.h"

#include <QComboBox>

namespace quarvel::objects {

class TQuarvelComboBox;

// The inner drop-down list: the closed box shows the chosen item drawn as
// the object's own, the open list draws its items the same way.
class TSpecialComboBox : public QComboBox {
public:
    explicit TSpecialComboBox(TQuarvelComboBox& owner);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQuarvelComboBox& owner_;
};

class TQuarvelComboBox : public TQuarvelItemsObj {
public:
    explicit TQuarvelComboBox(QWidget* parent);

    TSpecialComboBox* ComboBox() const { return comboBox_; }
    // The chosen row, -1 for none.
    int ChosenRow() const { return chosen_; }

protected:
    std::vector<int> selectedRows() const override;
    void selectRows(std::span<const int> rows) override;
    void applyValue(std::string_view value) override;
    QWidget* innerControl() const override { return comboBox_; }
    void styleInnerControl() override;
    void applyTabStop(bool tabStop) override;
    void LineChanged() override { placeInnerControl(); }
    void FillChanged() override { styleInnerControl(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeInnerControl();
    void readerChose(int row);

    TSpecialComboBox* comboBox_;
    int chosen_ = -1;
    bool placing_ = false;
};

} // namespace quarvel::objects
