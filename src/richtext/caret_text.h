#pragma once
// Caret-coded plain text (".TXT" articles) to RTF for our reader.
//
// A line is the text up to the next CR LF; with word wrap on, lines flow
// into one paragraph and an empty line ends it; with word wrap off every
// line ends its paragraph. Codes are "^" and one character:
//   B b  bold on, off          I i  italic          U u  underline
//   X x  strike-out            C    centre (lasting) G    right (lasting)
//   c g  back to left          F<n> size n points    f    10 points
//   P<n> colour n of 16        p    colour 0         S T s t [digits]  tab
//   L text=script l   a link: text double-underlined, the script hidden
//                     ("|" outside quotes separates script lines)
//   M name m          a bookmark          ^^  a caret
// Other codes are dropped with their character; a final "^" is text.
//
// Sizes are kept within 1 to 1,638 points and bookmark names are written
// escaped, so no line can break the RTF around it.

#include <string>
#include <string_view>

namespace quarvel::richtext {

// A line is cut into pieces of at most this many bytes (nothing is lost).
inline constexpr std::size_t kCaretLineLimit = 32768;

std::string ConvertCaretText(std::string_view text, bool wordWrap);

} // namespace quarvel::richtext
