/*
 * Works out, in whole pixels and without drawing, where a button's glyph or picture, caption and
 * focus frame go. Check boxes and radio buttons get their three rectangles in one step. Push
 * buttons first fix a content rectangle, shifted while the button is down, then place the picture
 * and caption in it, while the focus frame is taken from the unshifted client. FocusFramePoints
 * then turns a focus rectangle into the dots to draw. No state is kept between calls.
 */
#include "objects/button_layout.h"

namespace quarvel::objects {

// The alignment is cast from a publication's integer without a check, so values outside the enum
// arrive here and fall to Left.
CaptionAlignment CaptionAlignmentOf(ButtonAlignment alignment) {
    switch (alignment) {
    case ButtonAlignment::Centre:
        return CaptionAlignment::Centre;
    case ButtonAlignment::Right:
        return CaptionAlignment::Right;
    default:
        return CaptionAlignment::Left;
    }
}

GlyphButtonLayout LayOutGlyphButton(QRect client, QSize caption, ButtonAlignment alignment) {
    const int tw = caption.width();
    const int th = caption.height();
    // The right edge as publications measure it: one past the last pixel.
    const int rightEdge = client.right() + 1;
    const int glyphAndGap = kGlyphSize + kGlyphCaptionGap;
    QPoint glyph;
    QPoint text;
    // In a 100 by 60 client at 0,0 with a 40 by 14 caption, the glyph goes to 44,15 and the
    // caption to 30,32.
    if (alignment == ButtonAlignment::Centre) {
        const int midX = client.left() + client.width() / 2;
        glyph = {midX - kGlyphSize / 2,
                 client.top() + client.height() / 2 - (th + glyphAndGap) / 2};
        text = {midX - tw / 2, glyph.y() + glyphAndGap};
    } else {
        const int midY = client.top() + client.height() / 2;
        if (alignment == ButtonAlignment::Right) {
            // With a client 100 wide and a caption 40 wide, the glyph starts at 87 and the caption
            // at 43, which leaves the 4 pixel gap between them.
            glyph.setX(rightEdge - kGlyphSize);
            text.setX(rightEdge - tw - glyphAndGap);
        } else {
            glyph.setX(client.left());
            text.setX(client.left() + glyphAndGap);
        }
        glyph.setY(midY - kGlyphSize / 2);
        text.setY(midY - th / 2);
    }
    const QRect captionRect(text, QSize(tw, th));
    return {QRect(glyph, QSize(kGlyphSize, kGlyphSize)), captionRect,
            captionRect.adjusted(-1, -1, 1, 1)};
}

namespace {

QRect ContentRect(QRect client, const PushButtonLook& look) {
    if (!look.down || look.bevelWidth <= 0) {
        return client;
    }
    const int shift = look.lineWidth > 0 ? look.bevelWidth : 1;
    return client.translated(shift, shift);
}

// The caption's area when no picture stands beside it: inside the outline
// and bevel, with a gap on the side it is aligned to.
QRect CaptionArea(QRect content, int inset, ButtonAlignment alignment) {
    // Only the width shrinks by the inset; the height stays that of the content because the
    // caption is centred vertically. With content 100 wide, an inset of 3 and Left, the area
    // starts at 7 and is 90 wide.
    QRect area(content.left() + inset, content.top(), content.width() - 2 * inset,
               content.height());
    if (alignment == ButtonAlignment::Left) {
        area.adjust(kPushButtonGap, 0, 0, 0);
    } else if (alignment == ButtonAlignment::Right) {
        area.adjust(0, 0, -kPushButtonGap, 0);
    }
    return area;
}

} // namespace

PushButtonLayout LayOutPushButton(QRect client, const PushButtonLook& look,
                                  std::optional<QSize> picture, QSize caption) {
    PushButtonLayout layout;
    layout.content = ContentRect(client, look);
    const QRect r = layout.content;
    const int inset = look.lineWidth + look.bevelWidth;
    // Taken from the client, not the shifted content, so the frame stays put while the button is
    // down. An inset of 3 moves each side in by 5 pixels.
    layout.focus = inset > 0
                       ? client.adjusted(inset + kFocusFrameInset, inset + kFocusFrameInset,
                                         -(inset + kFocusFrameInset), -(inset + kFocusFrameInset))
                       : client;
    if (!picture) {
        layout.caption = CaptionArea(r, inset, look.alignment);
        return layout;
    }

    const bool beside = !look.overlayText && look.hasCaption;
    const int iw = picture->width();
    const int ih = picture->height();
    const int tw = beside ? caption.width() : 0;
    const int th = beside ? caption.height() : 0;
    const int midX = r.left() + r.width() / 2;
    const int midY = r.top() + r.height() / 2;
    QPoint at;
    QPoint text;
    if (look.alignment == ButtonAlignment::Centre) {
        // The picture above the caption, the pair centred.
        const int gap = beside ? kPushButtonGap : 0;
        at = {midX - iw / 2, midY - (ih + th + gap) / 2};
        text = {midX - tw / 2, at.y() + ih + gap};
    } else {
        // The gap counts even when no caption stands beside the picture. In content 100 wide, a 32
        // pixel picture with a 40 pixel caption makes a block of 76: Left puts them at 12 and 48,
        // Right at 57 and 13.
        const int block = iw + tw + kPushButtonGap;
        if (look.alignment == ButtonAlignment::Right) {
            // The caption left of the picture; the pair ends one pixel past
            // the centre plus half its width (mirroring the left layout's
            // rounding).
            at.setX(midX + block / 2 - iw + 1);
            text.setX(at.x() - kPushButtonGap - tw);
        } else {
            at.setX(midX - block / 2);
            text.setX(at.x() + iw + kPushButtonGap);
        }
        at.setY(midY - ih / 2);
        text.setY(midY - th / 2);
        if (look.overlayText) {
            // Under an overlaid caption the picture keeps to its side.
            at.setX(look.alignment == ButtonAlignment::Right
                        ? r.right() + 1 - inset - kPushButtonGap - iw
                        : r.left() + inset + kPushButtonGap);
        }
    }
    layout.picture = QRect(at, *picture);
    layout.pictureShown = true;
    layout.captionBesidePicture = beside;
    layout.caption = beside ? QRect(text, QSize(tw, th)) : CaptionArea(r, inset, look.alignment);
    return layout;
}

QPolygon FocusFramePoints(QRect frame) {
    QPolygon points;
    if (frame.isEmpty()) {
        return points;
    }
    const auto dot = [&points](int x, int y) {
        if ((x + y) % 2 == 0) {
            points << QPoint(x, y);
        }
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        dot(x, frame.top());
        // A frame one pixel high would give its dots twice, and with the inverting pen in
        // drawFocusFrame a second drawing would erase the first.
        if (frame.bottom() != frame.top()) {
            dot(x, frame.bottom());
        }
    }
    // The corners were already handled by the horizontal loop, so the sides skip them.
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        dot(frame.left(), y);
        if (frame.right() != frame.left()) {
            dot(frame.right(), y);
        }
    }
    return points;
}

} // namespace quarvel::objects
