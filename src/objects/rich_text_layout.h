#pragma once
// Where the viewer of a text or article object sits, and the article's
// focus frame: pure functions of the client rectangle and the outline.

#include <QRect>

namespace quarvel::objects {

// Articles indent their text by this much from the viewer's left edge.
inline constexpr int kArticleTextOffset = 4;

// A text object's viewer: the client area less the outline (`LineWidth`),
// less `VertMargin` at top and bottom and `HorzMargin` at left and right,
// each only when above 0.
QRect TextViewerRect(const QRect& client, int lineWidth, int horzMargin, int vertMargin);

// An article's viewer: the client area less the outline.
QRect ArticleViewerRect(const QRect& client, int lineWidth);

// The focus frame drawn while an article's viewer has the focus: the client
// rectangle, shrunk by half the outline (truncated) on each side when the
// outline is wider than 2.
QRect ArticleFocusRect(const QRect& client, int lineWidth);

} // namespace quarvel::objects
