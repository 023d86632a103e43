// Where the parts of buttons go, from sizes alone: the glyph and caption of
// check boxes and radio buttons, and the picture, caption and focus frame of
// push buttons, for every alignment.
#include "objects/button_layout.h"

#include <QRect>
#include <gtest/gtest.h>
#include <optional>

namespace quarvel::objects {
namespace {

using A = ButtonAlignment;

TEST(GlyphButtonLayout, GlyphAndCaptionByAlignment) {
    // A 100 x 30 box with a 40 x 13 caption: mid-y 15, half the glyph 6.
    struct Case {
        const char* what;
        QRect client;
        A alignment;
        QRect glyph, caption;
    };
    // The glyph is 13 pixels square and the gap is 4. On the left the caption starts at 13 + 4 =
    // 17; on the right the glyph is at 100 - 13 = 87 and the caption at 87 - 4 - 40 = 43. Centred,
    // the stack is 13 + 4 + 13 = 30 high and fills the box from 0, with the caption at 17.
    const Case cases[] = {
        {"left: glyph at the edge, caption after it and a gap", QRect(0, 0, 100, 30), A::Left,
         QRect(0, 9, 13, 13), QRect(17, 9, 40, 13)},
        {"right: glyph at the right edge, caption before it", QRect(0, 0, 100, 30), A::Right,
         QRect(87, 9, 13, 13), QRect(43, 9, 40, 13)},
        {"centre: glyph above the caption", QRect(0, 0, 100, 30), A::Centre, QRect(44, 0, 13, 13),
         QRect(30, 17, 40, 13)},
        {"another value lays out as left", QRect(0, 0, 100, 30), static_cast<A>(7),
         QRect(0, 9, 13, 13), QRect(17, 9, 40, 13)},
        {"a client rectangle away from the origin moves both", QRect(5, 7, 100, 30), A::Right,
         QRect(92, 16, 13, 13), QRect(48, 16, 40, 13)},
    };
    for (const Case& c : cases) {
        const GlyphButtonLayout layout = LayOutGlyphButton(c.client, QSize(40, 13), c.alignment);
        EXPECT_EQ(layout.glyph, c.glyph) << c.what;
        EXPECT_EQ(layout.caption, c.caption) << c.what;
        // The focus frame follows the caption, one pixel wider on each side, and leaves the glyph
        // out.
        EXPECT_EQ(layout.focus, c.caption.adjusted(-1, -1, 1, 1)) << c.what;
    }
    // Without a caption the centred glyph still leaves room for its gap.
    EXPECT_EQ(LayOutGlyphButton(QRect(0, 0, 100, 30), QSize(0, 0), A::Centre).glyph,
              QRect(44, 7, 13, 13));
}

TEST(PushButtonLayout, CaptionAreaFocusFrameAndPressedShift) {
    // 80 x 24, outline 1 and bevel 2: the caption keeps 3 pixels from each side.
    const QRect client(0, 0, 80, 24);
    struct Case {
        const char* what;
        PushButtonLook look;
        QRect content, caption, focus;
    };
    // The look's values are outline, bevel, down, alignment, overlay and whether there is a
    // caption. Outline and bevel inset the caption area at the sides only: 1 + 2 = 3 leaves 80 - 6
    // = 74, and the full height stays. The focus frame lies 2 pixels further in on all sides, 5 in
    // the first case, except when both are 0. It does not move when the button is down; the
    // content and the caption do.
    const Case cases[] = {
        {"centre",
         {1, 2, false, A::Centre, false, true},
         client,
         QRect(3, 0, 74, 24),
         QRect(5, 5, 70, 14)},
        {"left keeps a gap before the caption",
         {1, 2, false, A::Left, false, true},
         client,
         QRect(7, 0, 70, 24),
         QRect(5, 5, 70, 14)},
        {"right keeps a gap after it",
         {1, 2, false, A::Right, false, true},
         client,
         QRect(3, 0, 70, 24),
         QRect(5, 5, 70, 14)},
        {"another value: no gap",
         {1, 2, false, static_cast<A>(3), false, true},
         client,
         QRect(3, 0, 74, 24),
         QRect(5, 5, 70, 14)},
        {"down inside an outline moves by the bevel",
         {1, 2, true, A::Centre, false, true},
         client.translated(2, 2),
         QRect(5, 2, 74, 24),
         QRect(5, 5, 70, 14)},
        {"down without an outline moves by one pixel",
         {0, 2, true, A::Centre, false, true},
         client.translated(1, 1),
         QRect(3, 1, 76, 24),
         QRect(4, 4, 72, 16)},
        {"down without a bevel stays",
         {1, 0, true, A::Centre, false, true},
         client,
         QRect(1, 0, 78, 24),
         QRect(3, 3, 74, 18)},
        {"no outline and no bevel: the focus frame is the client",
         {0, 0, false, A::Centre, false, true},
         client,
         QRect(0, 0, 80, 24),
         client},
    };
    for (const Case& c : cases) {
        // With std::nullopt for the picture there is none to place, and the caption gets the whole
        // area between the bevels.
        const PushButtonLayout layout = LayOutPushButton(client, c.look, std::nullopt, QSize());
        EXPECT_EQ(layout.content, c.content) << c.what;
        EXPECT_EQ(layout.caption, c.caption) << c.what;
        EXPECT_EQ(layout.focus, c.focus) << c.what;
        EXPECT_FALSE(layout.pictureShown) << c.what;
        EXPECT_FALSE(layout.captionBesidePicture) << c.what;
    }
}

TEST(PushButtonLayout, PictureAndCaptionByAlignment) {
    // 80 x 24 (mid 40, 12), a 30 x 10 picture, a 20 x 12 caption, gap 4.
    const QRect client(0, 0, 80, 24);
    struct Case {
        const char* what;
        A alignment;
        bool overlay;
        bool hasCaption;
        QRect picture;
        QRect caption; // beside the picture, or the area of an overlaid caption
        bool beside;
    };
    // Centred, picture and caption make a stack of 10 + 4 + 12 = 26, so it starts at 12 - 13 = -1,
    // above the client's edge, and is not moved back. On the left the pair is 30 + 4 + 20 = 54
    // wide and starts at 40 - 27 = 13, with the caption at 13 + 34 = 47.
    const Case cases[] = {
        {"centre: picture above the caption", A::Centre, false, true, QRect(25, -1, 30, 10),
         QRect(30, 13, 20, 12), true},
        {"centre without a caption: no gap", A::Centre, false, false, QRect(25, 7, 30, 10),
         QRect(3, 0, 74, 24), false},
        {"centre overlaid: the picture centred alone", A::Centre, true, true, QRect(25, 7, 30, 10),
         QRect(3, 0, 74, 24), false},
        {"left: picture, gap, caption, the pair centred", A::Left, false, true,
         QRect(13, 7, 30, 10), QRect(47, 6, 20, 12), true},
        {"right: caption, gap, picture, ending a pixel past the middle", A::Right, false, true,
         QRect(38, 7, 30, 10), QRect(14, 6, 20, 12), true},
        {"left overlaid: the picture at the left inside the bevel", A::Left, true, true,
         QRect(7, 7, 30, 10), QRect(7, 0, 70, 24), false},
        {"right overlaid: the picture at the right inside the bevel", A::Right, true, true,
         QRect(43, 7, 30, 10), QRect(3, 0, 70, 24), false},
    };
    for (const Case& c : cases) {
        // Overlay takes the caption out of the sum: the picture is placed alone, at 3 + 4 = 7 on
        // the left or 80 - 7 - 30 = 43 on the right. The caption then has the same area as on a
        // button without a picture.
        const PushButtonLook look{1, 2, false, c.alignment, c.overlay, c.hasCaption};
        const PushButtonLayout layout =
            LayOutPushButton(client, look, QSize(30, 10), c.hasCaption ? QSize(20, 12) : QSize());
        EXPECT_TRUE(layout.pictureShown) << c.what;
        EXPECT_EQ(layout.picture, c.picture) << c.what;
        // The meaning of this rectangle depends on captionBesidePicture: the caption's own box
        // when true, and the area to align the text in when false.
        EXPECT_EQ(layout.caption, c.caption) << c.what;
        EXPECT_EQ(layout.captionBesidePicture, c.beside) << c.what;
    }
    // A picture too narrow to divide still counts as shown.
    const PushButtonLayout sliver =
        LayOutPushButton(client, {1, 2, false, A::Left, false, true}, QSize(0, 10), QSize(20, 12));
    // Having a size at all is what shows a picture, even one 0 wide; only std::nullopt, as in the
    // test above, leaves it out.
    EXPECT_TRUE(sliver.pictureShown);
    EXPECT_TRUE(sliver.captionBesidePicture);
}

TEST(CaptionLayout, PlacementInItsAreaAndAlignmentOfButtons) {
    const QRect area(0, 0, 100, 30);
    // The result has the area's full width and the text's height, so the text's width of 40 plays
    // no part. Bottom starts at 30 - 10 = 20 and centre at (30 - 10) / 2 = 10.
    EXPECT_EQ(CaptionRect(area, QSize(40, 10), CaptionPlacement::Top), QRect(0, 0, 100, 10));
    EXPECT_EQ(CaptionRect(area, QSize(40, 10), CaptionPlacement::Bottom), QRect(0, 20, 100, 10));
    EXPECT_EQ(CaptionRect(area, QSize(40, 10), CaptionPlacement::Centre), QRect(0, 10, 100, 10));
    // Centred only when lower than the area; a taller text starts at the top.
    EXPECT_EQ(CaptionRect(area, QSize(40, 40), CaptionPlacement::Centre), QRect(0, 0, 100, 40));

    EXPECT_EQ(CaptionAlignmentOf(A::Left), CaptionAlignment::Left);
    EXPECT_EQ(CaptionAlignmentOf(A::Centre), CaptionAlignment::Centre);
    EXPECT_EQ(CaptionAlignmentOf(A::Right), CaptionAlignment::Right);
    // The value 0 falls back to left, as other values do for check boxes and radio buttons.
    EXPECT_EQ(CaptionAlignmentOf(static_cast<A>(0)), CaptionAlignment::Left);
}

} // namespace
} // namespace quarvel::objects
