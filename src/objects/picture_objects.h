/*
 * Holds the key values of the two object classes, with the defaults that stand when a block leaves
 * a key out. Each class adds its own fields through applyOwnKey and leaves geometry, outline, hint
 * and actions to the base. The accessors only read, so after construction the fields change
 * through key lines alone.
 */
#pragma once
// Picture (type 4) and animator (type 19) objects with all their keys. Their
// image holders build on this; until then they paint the base shape.

#include "objects/quarvel_obj.h"
#include "pubdef/value_decoding.h"

#include <cstdint>
#include <string>

namespace quarvel::objects {

class TQuarvelPicture : public TQuarvelObj {
public:
    explicit TQuarvelPicture(QWidget* parent);
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;

    const std::string& ImageFile() const { return imageFile_; }
    // The text is the base's OBJACTION value, not a field of this class.
    const std::string& ClickAction() const { return MainAction(); }
    bool ScrollBars() const { return scrollBars_; }
    int PaintMode() const { return paintMode_; }
    std::int32_t TransColor() const { return transColor_; }
    bool MouseScrollable() const { return mouseScrollable_; }
    int ZoomFactor() const { return zoomFactor_; }
    int Opacity() const { return opacity_; }
    bool Centered() const { return centered_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    std::string imageFile_;
    bool scrollBars_ = false;
    // Only 0, 1 or 2 is ever stored, since applyOwnKey drops other numbers.
    int paintMode_ = 0; // normal, stretch, stretch keeping the aspect
    std::int32_t transColor_ = pubdef::kNoTransparentColor;
    bool mouseScrollable_ = false;
    int zoomFactor_ = 100;
    int opacity_ = 32;
    bool centered_ = false;
};

class TQuarvelAnimator : public TQuarvelObj {
public:
    explicit TQuarvelAnimator(QWidget* parent);
    // Adds the done action to the base's answers; without it RunDoneAction would find no text.
    const std::string* actionText(ActionHandler handler) const override;

    const std::string& ImageFile() const { return imageFile_; }
    bool AutoStart() const { return autoStart_; }
    const std::string& DoneAction() const { return doneAction_; }
    int LoopCount() const { return loopCount_; }
    bool AutoSizing() const { return autoSizing_; }
    bool AutoRewind() const { return autoRewind_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    std::string imageFile_;
    bool autoStart_ = true;
    std::string doneAction_;
    // Stored just as the key gives it, with no range check, so code that reads it must cope with
    // any integer.
    int loopCount_ = 0;
    bool autoSizing_ = false;
    bool autoRewind_ = false;
};

} // namespace quarvel::objects
