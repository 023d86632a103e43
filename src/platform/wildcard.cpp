/*
 * Matches names against "*" and "?" patterns without regard to case, by characters of the current
 * code page, so "?" takes a two-byte character whole.
 */
#include "platform/wildcard.h"

#include "platform/codepage.h"

#include <string>
#include <vector>

namespace quarvel::platform {
namespace {

// The text split into characters: one or two bytes each, upper-cased.
std::vector<std::string_view> Characters(const std::string& text, const CodePage& page) {
    // The views point into `text`, which must outlive them.
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lead byte at the very end has no partner and counts as one character.
        const std::size_t length =
            page.isLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
        characters.emplace_back(text.data() + i, length);
        i += length - 1;
    }
    return characters;
}

} // namespace

bool HasWildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    // "*.*" also matches names without a dot.
    if (pattern == "*.*") {
        pattern = "*";
    }
    const CodePage& page = CurrentCodePage();
    const std::string upperPattern = page.upper(pattern);
    const std::string upperName = page.upper(name);
    const auto p = Characters(upperPattern, page);
    const auto n = Characters(upperName, page);

    // Greedy matching with one remembered star: linear in practice and never
    // exponential, whatever the pattern.
    std::size_t pi = 0;
    std::size_t ni = 0;
    std::size_t starPattern = std::string::npos;
    std::size_t starName = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == "*") {
            starPattern = pi++;
            starName = ni;
        } else if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (starPattern != std::string::npos) {
            // On a mismatch the last star takes one more character and matching resumes after it.
            // For "*ab" and "aab", "b" fails at the second "a", so the star takes the first "a"
            // and "ab" then matches.
            pi = starPattern + 1;
            ni = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over match nothing; any other leftover means the name was too short.
    while (pi < p.size() && p[pi] == "*") {
        ++pi;
    }
    return pi == p.size();
}

} // namespace quarvel::platform
