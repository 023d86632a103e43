#pragma once
// `TQuarvelText` (type 8): the rich text stored in the publication (its
// `Txt`, RTF or plain text) shown inside its margins over its fill, the
// page showing through where it is transparent. Variables in brackets show
// their values and follow their changes; links run their scripts.

#include "objects/rich_text_object.h"

namespace quarvel::objects {

class TQuarvelText : public RichTextObject {
public:
    explicit TQuarvelText(QWidget* parent);

    // The viewer (absent while the page is not current).
    TSpecialWPRichText* WPLabel() const { return Viewer(); }
    int HorzMargin() const { return horzMargin_; }
    int VertMargin() const { return vertMargin_; }
    void setHorzMargin(int margin);
    void setVertMargin(int margin);
    // Stored only: the viewer always wraps.
    bool WordWrap() const { return wordWrap_; }

    // Builds the viewer's content again (RefreshObject).
    void Refresh();

    int objectMessage(const ObjectMessage& message) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void createContent() override;
    bool hasContent() const override { return !Txt().empty(); }
    QRect viewerGeometry() const override;
    void LineChanged() override;

private:
    void fill();

    int horzMargin_ = 0;
    int vertMargin_ = 0;
    bool wordWrap_ = true;
};

} // namespace quarvel::objects
