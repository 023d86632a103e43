/*
 * Builds a complete RTF document in one string from caret-coded text. The entry point makes a new
 * converter for each call; run writes the RTF head, cuts the input at line feeds and passes each
 * line on, and a line writes its paragraph properties before its text goes through the plain or
 * the coded path. Alignment, size, link and bookmark state carry over from line to line, so lines
 * must be converted in order. The finished string is moved out at the end.
 */
#include "richtext/caret_text.h"

#include "platform/codepage.h"
#include "richtext/rtf_escape.h"

#include <algorithm>
#include <cstdint>

namespace quarvel::richtext {

namespace {

constexpr int kMinHalfPoints = 2;    // 1 pt
constexpr int kMaxHalfPoints = 3276; // 1,638 pt

// \cf counts these entries from 0, so their order gives the colour codes their meaning: ^P0 is
// black like ^p, and ^P9 is full red.
constexpr std::string_view kColorTable =
    "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
    "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
    "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue255;\\red0\\green255\\blue255;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;}";
// In twips, 1440 to the inch. No \pard is written later, so these stops, set once, hold for the
// whole document. The closing space ends the last control word.
constexpr std::string_view kTabStops = "\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class CaretConverter {
public:
    explicit CaretConverter(bool wordWrap) : wordWrap_(wordWrap) {}

    std::string run(std::string_view text);

private:
    void line(std::string_view raw, bool endsWithLineFeed);
    void prefix();
    void plainText(std::string_view text);
    void codedText(std::string_view text);
    // Reads an optional "-" and digits from `text` at `i`; the value,
    // saturated, or 0 when there are none.
    static std::int64_t Number(std::string_view text, std::size_t& i, bool allowSign);
    void fontSize();
    void endLink();

    bool wordWrap_;
    std::string out_;
    // 0 left, 1 centre, 2 right; prefix writes it out.
    int paraAlign_ = 0;
    // Replaces paraAlign_ when an empty line ends a wrapped paragraph.
    int nextAlign_ = 0;
    int halfPoints_ = 20;
    // Tells ^c and ^g whether the paragraph already has text, in which case its alignment stays as
    // it is.
    bool textWritten_ = false;
    int linkState_ = 0; // 0 none, 1 link text, 3 link target
    bool inBookmark_ = false;
    std::string bookmarkName_;
    bool quoted_ = false;
};

std::string CaretConverter::run(std::string_view text) {
    out_ = "{\\rtf1\\ansi\\ansicpg";
    // The bytes stay in the publication's code page; so does the document.
    out_ += std::to_string(platform::CurrentCodePage().number());
    out_ += "\\deflang1033";
    out_ += kColorTable;
    out_ += kTabStops;
    std::size_t start = 0;
    // With "<=", empty input and input ending in a line feed still give a last, empty line: for
    // "a\n" the second round starts at 2, the size, and passes on "".
    while (start <= text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            line(text.substr(start), false); // the last line, up to the end
            break;
        }
        std::size_t end = feed;
        // The check against start keeps the look back inside this line when it is empty.
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        line(text.substr(start, end - start), true);
        start = feed + 1;
    }
    out_ += '}';
    return std::move(out_);
}

void CaretConverter::line(std::string_view raw, bool endsWithLineFeed) {
    // A line longer than the line buffer goes on as the next line.
    while (raw.size() > kCaretLineLimit) {
        line(raw.substr(0, kCaretLineLimit), false);
        raw.remove_prefix(kCaretLineLimit);
    }
    if (wordWrap_ && raw.empty()) {
        prefix();
        out_ += "\\par\r\n";
        // Only after \par, so that the paragraph just ended keeps its own alignment.
        paraAlign_ = nextAlign_;
        textWritten_ = false;
        return;
    }
    std::string text(raw);
    // The space keeps the last word of a wrapped line apart from the first word of the next.
    // Otherwise CR LF is put back, even where the source had a bare line feed, because the text
    // methods look for that pair to write \par.
    if (wordWrap_ || !endsWithLineFeed) {
        text += ' ';
    } else {
        text += "\r\n";
    }
    prefix();
    if (text.find('^') == std::string::npos) {
        plainText(text);
    } else {
        codedText(text);
    }
}

// Runs for every source line, also in the middle of a wrapped paragraph. \plain resets character
// formatting, so bold or colour does not reach the next line, while the size does because it is
// written again from halfPoints_.
void CaretConverter::prefix() {
    out_ += paraAlign_ == 1 ? "\\qc" : paraAlign_ == 2 ? "\\qr" : "\\ql";
    out_ += "\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs";
    out_ += std::to_string(halfPoints_);
    out_ += ' ';
}

void CaretConverter::plainText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!wordWrap_ && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out_ += "\\par ";
            ++i;
            continue;
        }
        AppendRtfEscaped(out_, text[i]);
        textWritten_ = true;
    }
}

// Leaves `i` on the first character after the number. The cap is applied at every digit, so value
// * 10 never comes near the 64-bit limit however many digits follow.
std::int64_t CaretConverter::Number(std::string_view text, std::size_t& i, bool allowSign) {
    bool negative = false;
    if (allowSign && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::int64_t value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1'000'000'000);
        ++i;
    }
    return negative ? -value : value;
}

void CaretConverter::fontSize() {
    out_ += "\\fs";
    out_ += std::to_string(halfPoints_);
    out_ += ' ';
}

// \plain ends the double underline and hidden text of a link, and the shadow of a bookmark. It
// resets font and size too, so both are written again.
void CaretConverter::endLink() {
    out_ += "\\plain\\f0\\fs";
    out_ += std::to_string(halfPoints_);
    out_ += ' ';
}

void CaretConverter::codedText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!wordWrap_ && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out_ += "\\par ";
            ++i;
            continue;
        }
        if (c == '^') {
            if (i + 1 == text.size()) {
                out_ += '^';
                textWritten_ = true;
                break;
            }
            const char code = text[++i];
            // Codes with a number read on from here and then set i to next - 1, since the loop's
            // own step moves to the character after the number.
            std::size_t next = i + 1;
            switch (code) {
            case 'B':
                out_ += "\\b ";
                break;
            case 'b':
                out_ += "\\b0 ";
                break;
            case 'I':
                out_ += "\\i ";
                break;
            case 'i':
                out_ += "\\i0 ";
                break;
            case 'U':
                out_ += "\\ul ";
                break;
            case 'u':
                out_ += "\\ulnone ";
                break;
            case 'X':
                out_ += "\\strike ";
                break;
            case 'x':
                out_ += "\\strike0 ";
                break;
            // Takes effect at the next prefix. In wrapped text the empty line writes it just
            // before \par, which is where RTF settles the alignment of the whole paragraph.
            case 'C':
                paraAlign_ = nextAlign_ = 1;
                break;
            case 'G':
                paraAlign_ = nextAlign_ = 2;
                break;
            case 'c':
            case 'g':
                nextAlign_ = 0;
                if (!textWritten_) {
                    paraAlign_ = 0;
                }
                break;
            // Doubled because \fs counts half points: ^F12 gives 24, ^F-5 gives -10 and is raised
            // to 2, ^F9999 gives 19998 and is lowered to 3276.
            case 'F':
                // A negative or huge size would be no size at all: kept
                // within what a font can be.
                halfPoints_ = static_cast<int>(std::clamp<std::int64_t>(
                    2 * Number(text, next, true), kMinHalfPoints, kMaxHalfPoints));
                i = next - 1;
                fontSize();
                break;
            case 'f':
                halfPoints_ = 20;
                fontSize();
                break;
            case 'P': {
                const std::int64_t colour =
                    std::min<std::int64_t>(Number(text, next, false), 65535);
                i = next - 1;
                out_ += "\\cf";
                out_ += std::to_string(colour);
                out_ += ' ';
                break;
            }
            case 'p':
                out_ += "\\cf0 ";
                break;
            case 'S':
            case 'T':
            case 's':
            case 't':
                // The digits are read only to be skipped; otherwise they would show as text after
                // the tab.
                Number(text, next, false);
                i = next - 1;
                out_ += "\\tab ";
                break;
            case 'L':
                if (linkState_ == 0) {
                    out_ += "\\uldb ";
                    linkState_ = 1;
                    quoted_ = false;
                }
                break;
            case 'l':
                if (linkState_ != 0) {
                    endLink();
                    linkState_ = 0;
                }
                break;
            case 'M':
                // The name is written into the open group and also collected, because \bkmkend
                // must repeat it: "^Mtop^m" gives "{\*\bkmkstart top}\shad {\*\bkmkend top}" and
                // then the reset.
                if (!inBookmark_) {
                    out_ += "{\\*\\bkmkstart ";
                    inBookmark_ = true;
                    bookmarkName_.clear();
                }
                break;
            case 'm':
                // Only an open bookmark is closed: a stray code must not
                // close the document's own group.
                if (inBookmark_) {
                    out_ += "}\\shad {\\*\\bkmkend ";
                    AppendRtfEscaped(out_, bookmarkName_);
                    out_ += '}';
                    endLink();
                    inBookmark_ = false;
                }
                break;
            case '^':
                out_ += '^';
                textWritten_ = true;
                break;
            default:
                break; // an unknown code is dropped with its character
            }
            continue;
        }
        if (inBookmark_) {
            if (bookmarkName_.size() < 1024) {
                bookmarkName_ += c;
            }
            AppendRtfEscaped(out_, c);
        } else if (linkState_ == 1 && c == '=') {
            // Only the first "=" separates text from target; in state 3 a later one is part of the
            // target.
            out_ += "\\v ";
            linkState_ = 3;
        } else if (linkState_ == 3) {
            if (c == '"') {
                quoted_ = !quoted_;
                out_ += '"';
            } else if (c == '|' && !quoted_) {
                // Written as a different byte, so that a separator can be told from a "|" inside
                // quotes, which stays as it is.
                out_ += "\\'b6";
            } else {
                AppendRtfEscaped(out_, c);
            }
        } else {
            AppendRtfEscaped(out_, c);
            textWritten_ = true;
        }
    }
}

} // namespace

std::string ConvertCaretText(std::string_view text, bool wordWrap) {
    return CaretConverter(wordWrap).run(text);
}

} // namespace quarvel::richtext
