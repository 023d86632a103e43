/*
 * Keeps the recently played list as text, one title per line: seconds, file and title with tabs
 * between them. Backslash escapes keep tabs and line breaks inside a name from being taken for
 * separators, so formatting and parsing must agree on them. NotePlayed puts the newest title
 * first, and parsing preserves that order. Both hold the list to kRecentTitlesKept entries with no
 * file listed twice.
 */
#include "launcher/recent_titles.h"

#include "platform/atomic_file.h"
#include "platform/read_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace quarvel::launcher {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Reverses AppendEscaped. A backslash at the very end or before an unknown letter makes the whole
// field invalid, so a damaged path is dropped and not altered.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Splits at the first two tabs: in "1700000000<tab>/cd/atlas<tab>Atlas" the number is the ten
// characters before the first. Splitting comes before unescaping, as an unescaped name may itself
// hold a tab.
std::optional<RecentTitle> ParseLine(std::string_view line) {
    const auto firstTab = line.find('\t');
    const auto secondTab =
        firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t seconds = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + firstTab, seconds);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12x".
    if (error != std::errc() || end != line.data() + firstTab || seconds < 0) {
        return std::nullopt;
    }
    auto file = Unescaped(line.substr(firstTab + 1, secondTab - firstTab - 1));
    auto title = Unescaped(line.substr(secondTab + 1));
    if (!file || !title || file->empty()) {
        return std::nullopt;
    }
    return RecentTitle{std::move(*title), std::move(*file), seconds};
}

} // namespace

std::vector<RecentTitle> ParseRecentTitles(std::string_view text) {
    std::vector<RecentTitle> titles;
    while (!text.empty() && titles.size() < kRecentTitlesKept) {
        const auto end = text.find('\n');
        // Without a final line break `end` is npos, and substr then takes all the remaining text
        // as the last line.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto title = ParseLine(line)) {
            // The first line for a file wins, which is the most recent one in a list that
            // NotePlayed has ordered. Lines that do not parse are skipped and do not count towards
            // the limit.
            const bool seen = std::any_of(titles.begin(), titles.end(), [&](const RecentTitle& t) {
                return t.file == title->file;
            });
            if (!seen) {
                titles.push_back(std::move(*title));
            }
        }
    }
    return titles;
}

std::string FormatRecentTitles(std::span<const RecentTitle> titles) {
    std::string out;
    for (const RecentTitle& title : titles) {
        out += std::to_string(title.lastPlayed);
        out += '\t';
        AppendEscaped(out, title.file);
        out += '\t';
        AppendEscaped(out, title.title);
        out += '\n';
    }
    return out;
}

void NotePlayed(std::vector<RecentTitle>& titles, RecentTitle played) {
    // Removing the old entry first moves a replayed title to the front instead of listing it
    // twice. The comparison must come before `played` is moved from.
    std::erase_if(titles, [&](const RecentTitle& t) { return t.file == played.file; });
    titles.insert(titles.begin(), std::move(played));
    if (titles.size() > kRecentTitlesKept) {
        titles.resize(kRecentTitlesKept);
    }
}

std::filesystem::path RecentTitlesFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    // A relative XDG_CONFIG_HOME is ignored, so the list's place does not depend on the current
    // directory.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home != nullptr ? home : "/") / ".config";
    }
    return folder / "quarvel" / "recent";
}

std::vector<RecentTitle> LoadRecentTitles(const std::filesystem::path& file) {
    // The list is a dozen lines; a file grown beyond any such list is read
    // only as far as a list can reach.
    const platform::FileRead read = platform::ReadFile(file, 64 * 1024, platform::PastLimit::Keep);
    // A failed read gives an empty list, so the launcher can still open.
    return read.ok() ? ParseRecentTitles(read.bytes) : std::vector<RecentTitle>{};
}

int SaveRecentTitles(const std::filesystem::path& file, std::span<const RecentTitle> titles) {
    // A failure to create the folder is not reported on its own; the caller gets the result of the
    // write.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return platform::WriteFileAtomically(file, FormatRecentTitles(titles));
}

} // namespace quarvel::launcher
