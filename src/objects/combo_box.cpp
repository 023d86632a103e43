/*
 * The chosen row lives in `chosen_`, apart from the current index that Qt keeps and moves by
 * itself when the model changes. A reader's pick arrives through `readerChose`, a variable's value
 * through `applyValue` and `selectRows`, and the model's signals keep `chosen_` on the same item
 * as rows come and go. The closed box is painted from `chosen_`. Height flows outwards: item
 * height sets the box, and the box sets the object.
 */
#include "objects/combo_box.h"

#include "objects/colors.h"
#include "objects/object_factory.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace quarvel::objects {

namespace {

const ObjectClassRegistration kComboBox({
    .type = ObjectType::ComboBox,
    .name = "TQuarvelComboBox",
    .make = MakeObject<TQuarvelComboBox>,
    .events = kInputEvents,
});

// The closed box is an item's height plus its frame.
constexpr int kComboFrame = 3;

} // namespace

TSpecialComboBox::TSpecialComboBox(TQuarvelComboBox& owner) : QComboBox(&owner), owner_(owner) {
    setFocusPolicy(Qt::ClickFocus);
    setEditable(false);
    setCursor(Qt::PointingHandCursor);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

QSize TSpecialComboBox::sizeHint() const {
    // Only the height carries information; the width is simply the present one, as
    // `placeInnerControl` sets it from the object.
    return {width(), owner_.itemHeight() + 2 * kComboFrame};
}

void TSpecialComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The row comes from the owner, not from `currentIndex()`, which may have moved with the
    // model. With no choice the field is still painted, with empty text.
    const int row = owner_.ChosenRow();
    const QString text = row >= 0 ? model()->index(row, 0).data().toString() : QString();
    owner_.paintItem(painter, field, text, hasFocus(), hasFocus());
}

TQuarvelComboBox::TQuarvelComboBox(QWidget* parent)
    : TQuarvelItemsObj(parent), comboBox_(new TSpecialComboBox(*this)) {
    comboBox_->setModel(&model());
    comboBox_->setItemDelegate(new ItemDelegate(*this));
    if (auto* list = qobject_cast<QListView*>(comboBox_->view())) {
        list->setUniformItemSizes(true);
    }
    // Qt selects a first row by itself when it is given a filled model; this takes that back so
    // the box starts without a choice.
    comboBox_->setCurrentIndex(-1);
    // `activated` is raised for the reader's picks only, not for `setCurrentIndex`, so choices
    // made by code do not come back through `readerChose`.
    connect(comboBox_, &QComboBox::activated, this, [this](int row) { readerChose(row); });
    // The model's changes move Qt's own current row; the object's choice
    // stays what the reader or the variable made it.
    connect(&model(), &QAbstractItemModel::modelReset, this, [this] { chosen_ = -1; });
    connect(&model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // Removing the chosen row clears the choice; removing rows above it shifts it up.
                // With row 5 chosen, removing rows 1 to 2 leaves 3.
                if (chosen_ >= first && chosen_ <= last) {
                    chosen_ = -1;
                } else if (chosen_ > last) {
                    chosen_ -= last - first + 1;
                }
            });
    connect(&model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Rows inserted at or above the choice push it down: with row 2 chosen, two rows
                // inserted at 2 make it 4. No choice, -1, stays as it is because `first` is never
                // negative.
                if (chosen_ >= first) {
                    chosen_ += last - first + 1;
                }
            });
    connect(&model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int before) {
                // `before` counts rows as they stood before the move, so a downward move lands one
                // lower: row 1 moved before row 4 ends at 3, and rows 2 and 3 each go up by one.
                // The arithmetic is for a single moved row.
                const int to = before > from ? before - 1 : before;
                if (chosen_ == from) {
                    chosen_ = to;
                } else if (from < chosen_ && chosen_ <= to) {
                    --chosen_;
                } else if (to <= chosen_ && chosen_ < from) {
                    ++chosen_;
                }
            });
    placeInnerControl();
}

void TQuarvelComboBox::readerChose(int row) {
    // Set before `readerChangedSelection` runs, so `selectedRows` already gives the new row.
    chosen_ = row;
    comboBox_->update();
    readerChangedSelection();
}

std::vector<int> TQuarvelComboBox::selectedRows() const {
    if (chosen_ < 0 || chosen_ >= itemCount()) {
        return {};
    }
    return {chosen_};
}

void TQuarvelComboBox::selectRows(std::span<const int> rows) {
    // The box holds one choice, so only the first row given counts.
    chosen_ = rows.empty() ? -1 : rows.front();
    SyncGuard guard(syncing_);
    comboBox_->setCurrentIndex(chosen_);
    // Painting follows `chosen_`, and Qt need not repaint when its own index was already the same,
    // so the repaint is asked for here.
    comboBox_->update();
}

void TQuarvelComboBox::applyValue(std::string_view value) {
    const int row = RowForValue(Items(), value, variableType_, chosen_);
    if (row != chosen_) {
        selectRows(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
    }
}

void TQuarvelComboBox::styleInnerControl() {
    QPalette palette = comboBox_->palette();
    palette.setColor(QPalette::Base, ToQColor(FillColor()));
    palette.setColor(QPalette::Button, ToQColor(FillColor()));
    comboBox_->setPalette(palette);
    // The open list is a widget of its own and needs the palette set separately.
    comboBox_->view()->setPalette(palette);
    comboBox_->setFont(itemFont());
    // Comes last because the box's height is derived from the item height, which may have changed
    // with the styling.
    placeInnerControl();
}

void TQuarvelComboBox::applyTabStop(bool tabStop) {
    // The object is in the tab order; the focus it takes goes to the
    // inner control, which a click focuses even off the tab order.
    TQuarvelItemsObj::applyTabStop(tabStop);
    comboBox_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(comboBox_);
}

// The inner box sits at the top inside the outline; the object's height
// follows it.
void TQuarvelComboBox::placeInnerControl() {
    // The `resize` below raises a resize event that calls this method again; `placing_` stops that
    // inner call.
    if (placing_ || BeingRead()) {
        return;
    }
    placing_ = true;
    const int inset = std::max(LineWidth(), 0);
    // With an item height of 16 and an outline of 1, the box is 16 + 2 * 3 = 22 high and the
    // object 24.
    const int height = comboBox_->sizeHint().height();
    comboBox_->setGeometry(inset, inset, std::max(width() - 2 * inset, 0), height);
    if (this->height() != height + 2 * inset) {
        resize(width(), height + 2 * inset);
    }
    placing_ = false;
}

void TQuarvelComboBox::resizeEvent(QResizeEvent* event) {
    TQuarvelItemsObj::resizeEvent(event);
    // A new width is passed on to the box, while a height that does not fit the box is set back to
    // the derived one.
    placeInnerControl();
}

} // namespace quarvel::objects
