/*
 * Two passes turn script text into key strokes. PrepareKeys rewrites it into a notation where +, ^
 * and % are modifiers, round brackets group and braces hold key names; PlanKeys reads that
 * notation from left to right and checks names with IsKeyName. Text that skips the first pass has
 * its + or % taken as Shift or Alt. Nothing is sent from here: the caller gets the list of strokes
 * and two error marks.
 */
#include "commands/send_keys.h"

#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace quarvel::commands {
namespace {

std::string Upper(std::string_view text) {
    return platform::CurrentCodePage().upper(text);
}

// Replaces every `word` (any case) by `by`; counts the replacements.
int ReplaceNoCase(std::string& text, std::string_view word, std::string_view by) {
    int count = 0;
    // The search runs in an upper-cased copy, and each replacement is made in both strings so that
    // offsets keep matching; this relies on upper-casing keeping the byte count. `word` must not
    // be empty, since an empty one is found at every position.
    std::string upper = Upper(text);
    const std::string upperWord = Upper(word);
    std::size_t at = 0;
    while ((at = upper.find(upperWord, at)) != std::string::npos) {
        text.replace(at, word.size(), by);
        upper.replace(at, word.size(), by);
        at += by.size();
        ++count;
    }
    return count;
}

constexpr std::array kNames = {
    "BKSP", "BS",     "BACKSPACE", "BREAK",   "CAPSLOCK",   "CLEAR", "DEL",  "DELETE", "DOWN",
    "UP",   "LEFT",   "RIGHT",     "END",     "HOME",       "PGDN",  "PGUP", "INS",    "ENTER",
    "ESC",  "ESCAPE", "HELP",      "NUMLOCK", "SCROLLLOCK", "PRTSC", "TAB",
};

} // namespace

bool IsKeyName(std::string_view name) {
    if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) {
        return true;
    }
    if (name.size() == 2 && name[0] == 'N' && name[1] >= '0' && name[1] <= '9') {
        return true;
    }
    // "F12" gives 12 and passes, "F17" is out of range and "F01" fails on its leading zero. At
    // most two digits reach stoi, so it cannot overflow.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(std::string(name.substr(1)));
        return number >= 1 && number <= 16 && name[1] != '0';
    }
    return false;
}

std::string PrepareKeys(std::string_view keys) {
    std::string text;
    for (const char ch : keys) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 128) {
            char digits[8];
            // Byte 233 prints as "0233" and becomes {AltDn}{N0}{N2}{N3}{N3}{AltUp}, which the
            // replacements below turn into %({N0}{N2}{N3}{N3}).
            std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(byte));
            text += "{AltDn}";
            for (int i = 0; i < 4; ++i) {
                text += "{N";
                text.push_back(digits[i]);
                text += "}";
            }
            text += "{AltUp}";
        } else if (ch == '%' || ch == '(' || ch == ')' || ch == '+' || ch == '^') {
            // A typed + becomes {+}, which PlanKeys reads as a character. Braces and ~ are not
            // wrapped, so key names and the Enter sign keep their meaning.
            text.push_back('{');
            text.push_back(ch);
            text.push_back('}');
        } else {
            text.push_back(ch);
        }
    }
    // The replacements must follow the loop, or the brackets they insert would be wrapped as
    // literal characters. "{ShiftDn}ab" becomes "+(ab" with open at 1, so one ")" is added.
    int open = 0;
    open += ReplaceNoCase(text, "{ShiftDn}", "+(");
    open += ReplaceNoCase(text, "{CtrlDn}", "^(");
    open += ReplaceNoCase(text, "{AltDn}", "%(");
    open -= ReplaceNoCase(text, "{ShiftUp}", ")");
    open -= ReplaceNoCase(text, "{CtrlUp}", ")");
    open -= ReplaceNoCase(text, "{AltUp}", ")");
    if (open > 0) {
        text.append(static_cast<std::size_t>(open), ')');
    }
    return text;
}

KeyPlan PlanKeys(std::string_view text, char32_t (*decode)(unsigned char)) {
    KeyPlan plan;
    // Modifiers wait here for the next stroke. Outside a group push drops them after one, so "+ab"
    // is Shift+a and a plain b; in "+(ab)c" they last until the bracket and c is plain.
    bool shift = false;
    bool control = false;
    bool alt = false;
    int groups = 0;
    const auto push = [&](engine::KeyStroke stroke) {
        stroke.shift = shift;
        stroke.control = control;
        stroke.alt = alt;
        plan.strokes.push_back(std::move(stroke));
        if (groups == 0) {
            shift = control = alt = false;
        }
    };
    const auto character = [&](char32_t ch, int repeat = 1) {
        engine::KeyStroke stroke;
        stroke.character = ch;
        stroke.repeat = repeat;
        push(std::move(stroke));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        switch (ch) {
        case '+':
            shift = true;
            continue;
        case '^':
            control = true;
            continue;
        case '%':
            alt = true;
            continue;
        case '(':
            ++groups;
            continue;
        case ')':
            // A ")" without a group must not take the count below zero, or later modifiers would
            // no longer be dropped.
            if (groups > 0) {
                --groups;
            }
            shift = control = alt = false;
            continue;
        case '~': {
            engine::KeyStroke enter;
            enter.kind = engine::KeyStroke::Kind::Named;
            enter.name = "ENTER";
            push(std::move(enter));
            continue;
        }
        default:
            break;
        }
        if (ch != '{') {
            const char32_t decoded = decode(static_cast<unsigned char>(ch));
            character(decoded);
            continue;
        }
        // "{}}" and "{{}" name the braces themselves.
        std::size_t close = text.find('}', i + 2);
        // In "{}}" the first closing brace is the key and the second ends it. A bare "{}" leaves
        // an empty name, which is marked as an invalid key.
        if (i + 1 < text.size() && text[i + 1] == '}') {
            close = i + 1 + (i + 2 < text.size() && text[i + 2] == '}' ? 1 : 0);
        } else if (i + 1 < text.size()) {
            close = text.find('}', i + 1);
        }
        if (close == std::string_view::npos || i + 1 >= text.size()) {
            plan.missingBrace = true;
            return plan;
        }
        std::string_view inner = text.substr(i + 1, close - i - 1);
        i = close;
        int repeat = 1;
        // "{LEFT 3}" gives LEFT three times. The search starts at 1 because a blank can itself be
        // the key: "{  5}" is five blanks. A blank with no digits after it gives a repeat of 0.
        if (const std::size_t blank = inner.find(' ', 1); blank != std::string_view::npos) {
            repeat = 0;
            for (const char digit : inner.substr(blank + 1)) {
                // Growth stops once the value reaches 100000, so it never exceeds 999999 and
                // cannot overflow.
                if (digit >= '0' && digit <= '9' && repeat < 100000) {
                    repeat = repeat * 10 + (digit - '0');
                }
            }
            inner = inner.substr(0, blank);
        }
        // The longest name in the table has ten characters, so cutting at 20 cannot make an
        // unknown name match.
        const std::string name = Upper(inner.substr(0, std::min<std::size_t>(inner.size(), 20)));
        if (inner.size() == 1) {
            character(decode(static_cast<unsigned char>(inner[0])), repeat);
        } else if (IsKeyName(name)) {
            engine::KeyStroke stroke;
            stroke.kind = engine::KeyStroke::Kind::Named;
            stroke.name = name;
            stroke.repeat = repeat;
            push(std::move(stroke));
        } else {
            plan.invalidKey = true;
        }
    }
    return plan;
}

} // namespace quarvel::commands
