#pragma once
// Text (type 8) and article (type 2) objects with all their keys. Their
// rich-text viewers build on this; until then they paint the base shape.

#include "objects/quarvel_obj.h"

#include <string>

namespace quarvel::objects {

class TQuarvelText : public TQuarvelObj {
public:
    explicit TQuarvelText(QWidget* parent);
    int HorzMargin() const { return horzMargin_; }
    int VertMargin() const { return vertMargin_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    int horzMargin_ = 0;
    int vertMargin_ = 0;
};

class TQuarvelArticle : public TQuarvelObj {
public:
    explicit TQuarvelArticle(QWidget* parent);
    const std::string& TextFile() const { return textFile_; }
    bool WordWrap() const { return wordWrap_; }
    bool ScrollBars() const { return scrollBars_; }
    bool AllowCopy() const { return allowCopy_; }
    bool OverrideFont() const { return overrideFont_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    std::string textFile_;
    bool wordWrap_ = true;
    bool scrollBars_ = false;
    bool allowCopy_ = false;
    bool overrideFont_ = false;
};

} // namespace quarvel::objects
