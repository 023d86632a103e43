// Where the viewers of texts and articles sit, and the article's focus frame.
#include "objects/rich_text_layout.h"

#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

TEST(RichTextLayout, ViewersSitInsideOutlineAndMargins) {
    const QRect client(0, 0, 100, 60);
    struct Case {
        int lineWidth, horz, vert;
        QRect text;
    };
    const Case cases[] = {
        {0, 0, 0, QRect(0, 0, 100, 60)},
        {1, 0, 0, QRect(1, 1, 98, 58)},
        {2, 5, 3, QRect(7, 5, 86, 50)},
        {-4, -2, -9, QRect(0, 0, 100, 60)}, // negative values count as none
        {40, 20, 0, QRect(60, 40, 0, 0)},   // wider than the object: empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextViewerRect(client, c.lineWidth, c.horz, c.vert), c.text)
            << c.lineWidth << " " << c.horz << " " << c.vert;
        EXPECT_EQ(ArticleViewerRect(client, c.lineWidth),
                  TextViewerRect(client, c.lineWidth, 0, 0));
    }
}

TEST(RichTextLayout, FocusFrameShrinksByHalfAWideOutline) {
    const QRect client(0, 0, 100, 60);
    EXPECT_EQ(ArticleFocusRect(client, 1), client);
    EXPECT_EQ(ArticleFocusRect(client, 2), client);
    EXPECT_EQ(ArticleFocusRect(client, 3), QRect(1, 1, 98, 58));
    EXPECT_EQ(ArticleFocusRect(client, 6), QRect(3, 3, 94, 54));
}

} // namespace
} // namespace quarvel::objects
