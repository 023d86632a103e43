#pragma once
// Reading and shaping the text data files of the file commands: lines end
// with CR LF, CR or LF when read, and are joined with CR LF when written,
// without a line end after the last.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::commands {

// Largest file the commands take into memory; beyond it they report
// "Not enough memory!" instead of trying.
inline constexpr std::uint64_t kMaxTextFileBytes = 256ull * 1024 * 1024;

// Reads lines from an open file descriptor in blocks, so one line of a
// large file is found without holding the file.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line without its end; false at the end of the file or on a
    // read error (then error() is a Windows code).
    bool next(std::string& line);
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    std::string buffer_;
    std::size_t position_ = 0;
    bool end_ = false;
    bool skipLineFeed_ = false; // a CR ended the last block
    int error_ = 0;
    std::uint64_t total_ = 0;
};

struct FileBytes {
    int error = 0; // a Windows error code
    std::string bytes;
};
// The whole rest of the file from offset 0.
FileBytes ReadAll(int fd);

std::vector<std::string> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace quarvel::commands
