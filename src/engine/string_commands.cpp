// The string commands. Texts are bytes in the publication's code page;
// positions and lengths count bytes from 1, and letter case maps one byte
// to one byte, so positions found in an upper-cased copy hold in the
// original. Out-of-range positions and counts are clamped, never errors.

#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quarvel::engine {
namespace {

// A text a string command builds may not pass this size: a replacement that
// would (a 30 KB text with every byte replaced by 30 KB) fails as the memory
// error it is, instead of taking the machine's memory.
constexpr std::size_t kMaxResultBytes = 64u << 20;

std::string Upper(std::string_view text) {
    return platform::CurrentCodePage().upper(text);
}

// The length is signed because script positions can be zero or negative; comparing them with an
// unsigned size would wrap them to huge values.
std::int64_t Length(const std::string& text) {
    return static_cast<std::int64_t>(text.size());
}

// Inserts P(1) into P(2). The position may be one past the last byte, which appends: for "abc" a
// position of 9 is clamped to 4, so the insert offset is 3, the end of the text. Without the
// clamp, std::string::insert would throw for an offset beyond the size.
void StrIns(CommandContext& c) {
    std::string target = c.P(2);
    const std::int64_t position =
        std::clamp<std::int64_t>(ReadInteger(c.P(3)), 1, Length(target) + 1);
    target.insert(static_cast<std::size_t>(position - 1), c.P(1));
    c.SetResult(4, target);
}

void StrDel(CommandContext& c) {
    std::string text = c.P(1);
    const std::int64_t position = ReadInteger(c.P(2));
    const std::int64_t count = ReadInteger(c.P(3));
    // A position outside the text or a count below 1 deletes nothing, and the text is stored as it
    // came.
    if (position >= 1 && position <= Length(text) && count > 0) {
        // The count is cut to the bytes left from the position: for "abcde", position 4 and count
        // 10 give min(10, 5 - 4 + 1) = 2, which removes "de".
        text.erase(static_cast<std::size_t>(position - 1),
                   static_cast<std::size_t>(std::min(count, Length(text) - position + 1)));
    }
    c.SetResult(4, text);
}

void StrLen(CommandContext& c) {
    c.SetResult(2, std::to_string(c.P(1).size()));
}

void SubStr(CommandContext& c) {
    const std::string& text = c.P(1);
    // Raising the start to 1 does not shorten the count: "abcdef" from -2 for 3 bytes gives "abc".
    const std::int64_t start = std::max<std::int64_t>(ReadInteger(c.P(2)), 1);
    const std::int64_t count = std::max<std::int64_t>(ReadInteger(c.P(3)), 0);
    // substr throws when its offset lies beyond the end, so a start past the text is answered here
    // with an empty result.
    if (start > Length(text)) {
        c.SetResult(4, "");
        return;
    }
    // substr stops at the end of the text by itself, so a count that is too large needs no clamp.
    c.SetResult(4, std::string_view(text).substr(static_cast<std::size_t>(start - 1),
                                                 static_cast<std::size_t>(count)));
}

void SearchStr(CommandContext& c) {
    // Each text is upper-cased unless its own argument is literal; the two flags are independent.
    const std::string needle = c.Literal(1) ? c.P(1) : Upper(c.P(1));
    const std::string haystack = c.Literal(2) ? c.P(2) : Upper(c.P(2));
    std::size_t found = std::string::npos;
    // find reports an empty needle at offset 0, which would come out as position 1; skipping the
    // search makes the result 0, not found.
    if (!needle.empty()) {
        found = haystack.find(needle);
    }
    c.SetResult(3, std::to_string(found == std::string::npos ? 0 : found + 1));
}

void StrUpper(CommandContext& c) {
    c.SetResult(2, Upper(c.P(1)));
}

void StrLower(CommandContext& c) {
    c.SetResult(2, platform::CurrentCodePage().lower(c.P(1)));
}

// Works in two passes: the first adds up the size of the result and can refuse it before anything
// is built, the second builds it. Matches are looked up in the folded copy but bytes are copied
// from the original, so text between matches keeps its letter case.
void StrReplace(CommandContext& c) {
    const std::string& text = c.P(1);
    const std::string& find = c.P(2);
    const std::string& replacement = c.P(3);
    // An empty text to find would match without advancing, and both loops below would run forever.
    if (find.empty()) {
        c.SetResult(4, text);
        return;
    }
    // Case-insensitive unless the text to find was written with "!".
    const bool exact = c.Literal(2);
    const std::string foldedText = exact ? std::string() : Upper(text);
    const std::string foldedFind = exact ? std::string() : Upper(find);
    const std::string& searchIn = exact ? text : foldedText;
    const std::string& searchFor = exact ? find : foldedFind;

    std::size_t size = text.size();
    for (std::size_t at = searchIn.find(searchFor); at != std::string::npos;
         at = searchIn.find(searchFor, at + find.size())) {
        // Matches do not overlap, so the bytes subtracted are still part of the size and it cannot
        // drop below zero. With 10 bytes, a 2-byte find, a 5-byte replacement and two matches, it
        // goes 10, 13, 16.
        size = size - find.size() + replacement.size();
        if (size > kMaxResultBytes) {
            c.ScriptError(platform::BlankLineJoin(
                c.run.CurLine(), platform::Message(platform::msg::NotEnoughMemory)));
            return;
        }
    }

    std::string result;
    result.reserve(size);
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = searchIn.find(searchFor, from);
        if (at == std::string::npos) {
            break;
        }
        result.append(text, from, at - from);
        result.append(replacement);
        // The search resumes after the match in the source, so replacements are not searched
        // again: "a" replaced by "aa" turns "aa" into "aaaa" and ends.
        from = at + find.size();
    }
    result.append(text, from, std::string::npos);
    c.SetResult(4, result);
}

// Splits P(1) at each delimiter, matched byte for byte, into base1, base2 and so on. "a,,b" counts
// three pieces, the second empty; "a,b," counts two, because an empty rest is not a piece.
// Numbered variables beyond the new count are left as they were.
void StrParse(CommandContext& c) {
    std::string_view rest = c.P(1);
    const std::string& delimiter = c.P(2);
    const std::string& base = c.P(4);
    VariableStore& variables = c.variables();
    std::int64_t count = 0;
    auto store = [&](std::string_view piece) {
        ++count;
        // With an empty base the pieces are just counted.
        if (!base.empty()) {
            variables.SetVariable(base + std::to_string(count), piece);
        }
    };
    // An empty delimiter would be found at offset 0 again and again without shortening the rest,
    // so the whole text is then one piece.
    if (!delimiter.empty()) {
        for (std::size_t at = rest.find(delimiter); at != std::string_view::npos;
             at = rest.find(delimiter)) {
            store(rest.substr(0, at));
            rest.remove_prefix(at + delimiter.size());
        }
    }
    if (!rest.empty()) {
        store(rest);
    }
    c.SetResult(3, std::to_string(count));
}

} // namespace

void RegisterStringCommands(CommandHandlers& handlers) {
    handlers.Set(code::StrIns, &StrIns);
    handlers.Set(code::StrDel, &StrDel);
    handlers.Set(code::StrLen, &StrLen);
    handlers.Set(code::SubStr, &SubStr);
    handlers.Set(code::SearchStr, &SearchStr);
    handlers.Set(code::StrUpper, &StrUpper);
    handlers.Set(code::StrLower, &StrLower);
    handlers.Set(code::StrReplace, &StrReplace);
    handlers.Set(code::StrParse, &StrParse);
}

} // namespace quarvel::engine
