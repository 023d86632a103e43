/*
 * Caption text passes through `PrepareCaption` once, and the result then goes to `MeasureCaption`
 * and `DrawCaption`, which expect access keys already marked. Both build their font with
 * `CaptionFont` and their flags with `TextFlags`, so the measured size matches what is drawn.
 * Change either helper and both sides follow; change only one side and captions get clipped or
 * misplaced.
 */
#include "objects/caption.h"

#include "objects/colors.h"
#include "objects/display_text.h"
#include "platform/codepage.h"
#include "platform/font_substitutes.h"

#include <QFontMetrics>

namespace quarvel::objects {

// Substitution runs before marking, so an ampersand that comes from a variable's value is doubled
// too and shows as written.
std::string PrepareCaption(ObjectHost& host, std::string_view text) {
    if (text.find('[') == std::string_view::npos) {
        return MarkAccessKeys(text);
    }
    return MarkAccessKeys(host.substitute(text));
}

// Must run only once per text, since a second pass would double the marks of the first. "^Save &
// Exit" becomes "&Save && Exit".
std::string MarkAccessKeys(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '&') {
            out += "&&";
        } else if (c == '^') {
            out += '&';
        } else {
            out += c;
        }
    }
    return out;
}

bool CaptionShowsVariable(std::string_view caption, std::string_view upperName) {
    // An empty name would be found in every caption, so it is ruled out first.
    if (upperName.empty()) {
        return false;
    }
    return platform::CurrentCodePage().upper(caption).find(upperName) != std::string::npos;
}

QFont CaptionFont(const ObjectFont& font) {
    QFont q(ToDisplayText(platform::InstalledFontFamily(font.name)));
    // A size in points becomes the character height at 96 dpi, rounded as
    // the platform's MulDiv does.
    const int points = font.size > 0 ? font.size : 8;
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11, 10 points
    // give 996 / 72 = 13. A size of zero or less counts as 8 points.
    q.setPixelSize(std::max(1, (points * 96 + 36) / 72));
    q.setBold((font.style & 1) != 0);
    q.setItalic((font.style & 2) != 0);
    q.setUnderline((font.style & 4) != 0);
    q.setStrikeOut((font.style & 8) != 0);
    // Smoothed, as the stand-in fonts are outlines where the originals were
    // hinted bitmaps or ClearType text.
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

namespace {

int TextFlags(bool wordWrap) {
    return Qt::TextShowMnemonic | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

} // namespace

QSize MeasureCaption(const ObjectFont& font, std::string_view text, int width, bool wordWrap) {
    const QFontMetrics metrics(CaptionFont(font));
    // 100000 stands for no limit; it also applies when wrapping is asked for with a width of 0.
    const int available = width > 0 && wordWrap ? width : 100000;
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, available, 100000), TextFlags(wordWrap) | Qt::AlignLeft,
                             ToDisplayText(text, font.charset));
    return {std::max(width, bounds.width()), bounds.height()};
}

QRect CaptionRect(QRect area, QSize text, CaptionPlacement placement) {
    int top = area.top();
    if (placement == CaptionPlacement::Bottom) {
        // Text taller than the area starts above its top here, so the last lines stay in view.
        top = area.top() + area.height() - text.height();
    } else if (placement == CaptionPlacement::Centre && text.height() < area.height()) {
        // Each height is halved separately, which can differ by a pixel from halving the
        // difference: 20 and 13 give 10 - 6 = 4, not 3.
        top = area.top() + area.height() / 2 - text.height() / 2;
    }
    return {area.left(), top, area.width(), text.height()};
}

void DrawCaption(QPainter& painter, const ObjectFont& font, std::string_view text, QRect area,
                 CaptionPlacement placement, CaptionAlignment alignment, bool wordWrap,
                 bool opaqueBackground, QColor background) {
    const QSize size = MeasureCaption(font, text, wordWrap ? area.width() : 0, wordWrap);
    int horizontal = Qt::AlignLeft;
    if (alignment == CaptionAlignment::Centre) {
        horizontal = Qt::AlignHCenter;
    } else if (alignment == CaptionAlignment::Right) {
        horizontal = Qt::AlignRight;
    }
    const QRect target = CaptionRect(area, size, placement);
    painter.save();
    painter.setFont(CaptionFont(font));
    painter.setPen(ToQColor(font.color));
    if (opaqueBackground) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(background);
    }
    painter.drawText(target, TextFlags(wordWrap) | horizontal | Qt::AlignTop,
                     ToDisplayText(text, font.charset));
    painter.restore();
}

} // namespace quarvel::objects
