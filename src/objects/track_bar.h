#pragma once
// `TQuarvelTrackBar` (object type 16): a whole number in a range, drawn by
// the object itself (a sunken track and a raised thumb). Dragging writes
// the variable on every change and runs ChangeAction once, at the release;
// a click beside the thumb steps by one and runs it at once. The geometry
// and the rounding rules are in track_bar_layout.h.

#include "engine/services/input_objects.h"
#include "objects/input_objects.h"
#include "objects/text_search.h"
#include "objects/track_bar_layout.h"

namespace quarvel::objects {

class TQuarvelTrackBar : public TQuarvelInputObj,
                         public engine::TrackBarObject,
                         public SearchableObject {
public:
    explicit TQuarvelTrackBar(QWidget* parent);

    int Orientation() const { return static_cast<int>(orientation_); }
    int InitialValue() const { return initialValue_; }
    int Minimum() const { return range_.minimum; }
    int Maximum() const { return range_.maximum; }
    int Value() const { return value_; }
    int ThumbHeight() const { return thumbHeight_; }
    int TrackWidth() const { return trackWidth_; }
    bool Dragging() const { return dragging_; }

    // The value setter: clamped; a change repaints and notifies (writes the
    // variable and runs ChangeAction) unless a drag is under way.
    void setValue(std::int64_t value);
    void setMinimum(std::int32_t minimum);
    void setMaximum(std::int32_t maximum);
    void setThumbHeight(int length);
    void setTrackWidth(int width);
    void setOrientation(TrackBarOrientation orientation);

    TrackBarLayout Layout() const;

    // engine::TrackBarObject
    void setTrackBarMinimum(std::int32_t minimum) override { setMinimum(minimum); }
    void setTrackBarMaximum(std::int32_t maximum) override { setMaximum(maximum); }

    // SearchableObject: no text of its own, only its scripts.
    std::optional<TextMatch> findText(std::string_view, int) override { return std::nullopt; }
    std::vector<const std::string*> searchedScripts() const override;

    int objectMessage(const ObjectMessage& message) override;
    void PaintObject(QPainter& painter) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void paintContent(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void notify();
    void rangeChanged();
    int alongTrack(QPoint point) const;

    TrackBarOrientation orientation_ = TrackBarOrientation::Horizontal;
    TrackBarRange range_;
    std::int32_t value_ = 0;
    std::int32_t initialValue_ = 0;
    int thumbHeight_ = 10;
    int trackWidth_ = 3;
    bool dragging_ = false;
    bool mouseIsDown_ = false;
    int grab_ = 0;
    TrackBarRange startRange_;
};

} // namespace quarvel::objects
