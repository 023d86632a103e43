#pragma once
// The launcher's list of recently played titles, kept in the XDG config
// folder ($XDG_CONFIG_HOME/quarvel/recent, else ~/.config/quarvel/recent).
//
// One line per title, newest first: seconds since 1970, the file's path and
// the title, separated by tabs; "\", tab, line feed and carriage return in a
// path or title are written "\\", "\t", "\n" and "\r". Lines that do not
// read as such are skipped.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::launcher {

struct RecentTitle {
    std::string title;       // UTF-8
    std::string file;        // the publication's host path
    std::int64_t lastPlayed; // seconds since 1970
    bool operator==(const RecentTitle&) const = default;
};

inline constexpr std::size_t kRecentTitlesKept = 12;

std::vector<RecentTitle> ParseRecentTitles(std::string_view text);
std::string FormatRecentTitles(std::span<const RecentTitle> titles);

// Puts `played` first; an older entry for the same file goes, and the list
// keeps kRecentTitlesKept titles at most.
void NotePlayed(std::vector<RecentTitle>& titles, RecentTitle played);

std::filesystem::path RecentTitlesFile();
// A missing or unreadable file is an empty list.
std::vector<RecentTitle> LoadRecentTitles(const std::filesystem::path& file);
// Replaces the file atomically (creating its folder); 0 or a Windows error code.
int SaveRecentTitles(const std::filesystem::path& file, std::span<const RecentTitle> titles);

} // namespace quarvel::launcher
