#pragma once
// Buttons: push button (type 3), check box (12) and radio button (13).
//
// `TQuarvelButton` holds what the three share: the press-drag-release
// behaviour of a button, the keyboard click, the focus frame, the hot key
// and the click, enter and exit actions. Push buttons draw an outlined and
// filled shape with a bevel, pictures for the up, down and hover states and
// a caption; check boxes and radio buttons draw a 13 x 13 glyph and a
// caption over the page and keep their state in a variable. Where each
// part goes is in button_layout.h.

#include "objects/button_layout.h"
#include "objects/quarvel_obj.h"
#include "objects/text_search.h"
#include "pubdef/value_decoding.h"

#include <cstdint>
#include <string>

namespace quarvel::objects {

// Mouse behaviour of a button.
enum class ButtonStyle { bsStandard, bsStandardBknd, bsToggle, bsRadio };

// Shown states: push button 0 up, 1 down, 2 hover; check box and radio
// button 0 unchecked, 1 checked, 2 pressed (while the mouse button is held).
inline constexpr int kStateUp = 0;
inline constexpr int kStateDown = 1;
inline constexpr int kStateHover = 2;

// Push button image styles.
inline constexpr int kImageNone = 0;
inline constexpr int kImageLibrary = 1;
inline constexpr int kImageIndividual = 2;

class TQuarvelButton : public TQuarvelObj, public SearchableObject {
public:
    explicit TQuarvelButton(QWidget* parent);

    const std::string& ClickAction() const { return MainAction(); }
    ButtonAlignment Alignment() const { return alignment_; }
    void setAlignment(ButtonAlignment alignment);
    ButtonStyle Style() const { return style_; }

    bool Pressed() const { return pressed_; }
    bool Hot() const { return hot_; }
    int CurrentState() const { return currentState_; }

    // Called when a click is complete: takes the focus and raises OnClick.
    virtual void DoClick();
    // The find dialog matches the caption as displayed, as a whole.
    std::optional<TextMatch> findText(std::string_view upperText, int after) override;
    std::vector<const std::string*> searchedScripts() const override;

    // The hot key of this button was pressed: the pressed look for 150 ms,
    // then the click. A disabled button consumes the key without a click.
    void HotKeyClick();

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    // Left button down, move and release, in client coordinates.
    void press();
    void dragTo(QPoint position);
    void release(QPoint position);
    void setCurrentState(int state);
    // True when SHOWMARQUEE= lets buttons take the focus.
    bool marquee() const;
    // The dotted focus frame at `FocusRect` when the button has the focus.
    void drawFocusFrame(QPainter& painter);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Push buttons switch to and from their hover picture here.
    virtual void hoverChanged(bool hot) {}

    ButtonAlignment alignment_ = ButtonAlignment::Centre;
    ButtonStyle style_ = ButtonStyle::bsStandard;
    bool pressed_ = false;
    bool hot_ = false;
    int currentState_ = kStateUp;
    int savedState_ = kStateUp;
    QRect focusRect_;
};

class TQuarvelPushBtn : public TQuarvelButton {
public:
    explicit TQuarvelPushBtn(QWidget* parent);
    const std::string* actionText(ActionHandler handler) const override;

    std::vector<const std::string*> searchedScripts() const override;
    const std::string& RClickAction() const { return rClickAction_; }
    int ImageStyle() const { return imageStyle_; }
    const std::string& UpImage() const { return upImage_; }
    const std::string& DownImage() const { return downImage_; }
    const std::string& OverImage() const { return overImage_; }
    const std::string& LibImage() const { return libImage_; }
    std::int32_t UpTransparentColor() const { return upTrans_; }
    std::int32_t DownTransparentColor() const { return downTrans_; }
    std::int32_t OverTransparentColor() const { return overTrans_; }
    bool OverlayText() const { return overlayText_; }
    int BevelWidth() const { return bevelWidth_; }
    bool StandAlone() const { return standAlone_; }
    void setStandAlone(bool standAlone) { standAlone_ = standAlone; }

    // Whether a hover picture exists for the image style.
    bool HasHoverPicture() const;
    // FileName: the library image or the up picture, by image style.
    std::string commandInfo(engine::ObjectInfo info) const override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void FillChanged() override;
    void paintContent(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverChanged(bool hot) override;

private:
    void imagesChanged();
    // The picture of the current state (file name and transparent colour);
    // empty when the state shows none.
    std::pair<std::string, std::int32_t> statePicture() const;

    std::string rClickAction_;
    int imageStyle_ = kImageNone;
    std::string upImage_, downImage_, overImage_, libImage_;
    std::int32_t upTrans_ = pubdef::kOwnTransparentColor;
    std::int32_t downTrans_ = pubdef::kOwnTransparentColor;
    std::int32_t overTrans_ = pubdef::kOwnTransparentColor;
    bool overlayText_ = false;
    int bevelWidth_ = 2;
    bool standAlone_ = false;
};

// Check boxes and radio buttons bind a variable and start in InitialState.
class TQuarvelStateButton : public TQuarvelButton {
public:
    explicit TQuarvelStateButton(QWidget* parent);
    int InitialState() const { return initialState_; }
    // No outline and no fill: the glyph and the caption lie on the page.
    void PaintObject(QPainter&) override {}
    // The caption's variables and the bound one.
    void watchedVariables(std::vector<std::string>& upperNames) const override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void paintContent(QPainter& painter) override;
    void writeVariable(std::string_view value);
    // 0 unchecked, 1 checked, 2 pressed; radio buttons draw round glyphs.
    virtual bool round() const { return false; }

    int initialState_ = 0; // up, down, greyed
};

class TQuarvelCheckBox : public TQuarvelStateButton {
public:
    explicit TQuarvelCheckBox(QWidget* parent);
    int objectMessage(const ObjectMessage& message) override;
    void DoClick() override;
};

class TQuarvelRadioBtn : public TQuarvelStateButton {
public:
    explicit TQuarvelRadioBtn(QWidget* parent);
    int objectMessage(const ObjectMessage& message) override;
    void DoClick() override;

protected:
    bool round() const override { return true; }
};

// Shifts the colours of every other pixel of `rect` to `color` (the grey
// checkerboard of disabled buttons).
void DrawGreyCheckerboard(QPainter& painter, const QRect& rect, const QColor& color);

} // namespace quarvel::objects
