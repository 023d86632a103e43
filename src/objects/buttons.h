#pragma once
// Buttons: push button (type 3), check box (12) and radio button (13). They
// exist here with all their keys; their own drawing and mouse behaviour
// build on this, until then they paint the base shape.

#include "objects/quarvel_obj.h"

#include <cstdint>
#include <string>

namespace quarvel::objects {

class TQuarvelButton : public TQuarvelObj {
public:
    explicit TQuarvelButton(QWidget* parent);
    bool applyKey(const pubdef::KeyLine& line) override;
    const std::string* actionText(ActionHandler handler) const override;

    const std::string& ClickAction() const { return clickAction_; }
    int Alignment() const { return alignment_; }
    int HotKey() const { return hotKey_; }

protected:
    std::string clickAction_;
    int alignment_ = 2;
    int hotKey_ = 0;
};

class TQuarvelPushBtn : public TQuarvelButton {
public:
    explicit TQuarvelPushBtn(QWidget* parent);
    bool applyKey(const pubdef::KeyLine& line) override;
    const std::string* actionText(ActionHandler handler) const override;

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

private:
    std::string rClickAction_;
    int imageStyle_ = 0; // none, library, individual
    std::string upImage_, downImage_, overImage_, libImage_;
    std::int32_t upTrans_ = 0x20000000, downTrans_ = 0x20000000, overTrans_ = 0x20000000;
    bool overlayText_ = false;
    int bevelWidth_ = 2;
};

// Check boxes and radio buttons bind a variable and start in InitialState.
class TQuarvelStateButton : public TQuarvelButton {
public:
    explicit TQuarvelStateButton(QWidget* parent);
    bool applyKey(const pubdef::KeyLine& line) override;
    const std::string& VarName() const { return varName_; }
    int InitialState() const { return initialState_; }

private:
    std::string varName_;
    int initialState_ = 0; // up, down, greyed
};

class TQuarvelCheckBox : public TQuarvelStateButton {
public:
    using TQuarvelStateButton::TQuarvelStateButton;
};

class TQuarvelRadioBtn : public TQuarvelStateButton {
public:
    using TQuarvelStateButton::TQuarvelStateButton;
};

} // namespace quarvel::objects
