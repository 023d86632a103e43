/*
 * LineReader hands out lines from a descriptor block by block, while ReadAll loads the file for
 * callers that then use SplitLines, JoinLines or ReplaceAll on the text. Both readers stop beyond
 * kMaxTextFileBytes, and neither closes the descriptor. LineReader starts at the current offset
 * and reads ahead of the line it returns, so the descriptor's position says nothing about the
 * lines delivered.
 */
#include "commands/text_file_io.h"

#include "platform/error_codes.h"

#include <cerrno>
#include <unistd.h>

namespace quarvel::commands {
namespace {
constexpr std::size_t kBlock = 64 * 1024;
} // namespace

bool LineReader::fill() {
    if (end_) {
        return false;
    }
    // Consumed bytes are dropped first, so the buffer does not grow with the file.
    buffer_.erase(0, position_);
    position_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kBlock);
    ssize_t got = 0;
    do {
        got = ::read(fd_, buffer_.data() + old, kBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = platform::WindowsErrorFromErrno(errno);
        buffer_.resize(old);
        end_ = true;
        return false;
    }
    buffer_.resize(old + static_cast<std::size_t>(got));
    total_ += static_cast<std::uint64_t>(got);
    // The limit counts bytes read in total, not bytes held, so a long run of short lines reaches
    // it too.
    if (total_ > kMaxTextFileBytes) {
        error_ = platform::err::NotEnoughMemory;
        end_ = true;
        return false;
    }
    if (got == 0) {
        end_ = true;
        return false;
    }
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
    for (;;) {
        if (position_ >= buffer_.size() && !fill()) {
            // A last line without a line end still counts, but a file ending in a line end yields
            // no extra empty line. After false, error() tells a failure from the end.
            return error_ == 0 && !line.empty();
        }
        if (skipLineFeed_) {
            // Cleared after one look, so "ab\r" followed by a block "\n\ncd" gives "ab", an empty
            // line and "cd".
            skipLineFeed_ = false;
            if (buffer_[position_] == '\n') {
                ++position_;
                continue;
            }
        }
        const std::size_t end = buffer_.find_first_of("\r\n", position_);
        if (end == std::string::npos) {
            line.append(buffer_, position_, std::string::npos);
            position_ = buffer_.size();
            continue;
        }
        line.append(buffer_, position_, end - position_);
        position_ = end + 1;
        if (buffer_[end] == '\r') {
            if (position_ < buffer_.size()) {
                if (buffer_[position_] == '\n') {
                    ++position_;
                }
            } else {
                skipLineFeed_ = true; // the LF may start the next block
            }
        }
        return true;
    }
}

FileBytes ReadAll(int fd) {
    FileBytes result;
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        result.error = platform::WindowsErrorFromErrno(errno);
        return result;
    }
    char block[kBlock];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof(block));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read before the failure stay in the result, so error has to be checked first.
            result.error = platform::WindowsErrorFromErrno(errno);
            return result;
        }
        if (got == 0) {
            return result;
        }
        if (result.bytes.size() + static_cast<std::size_t>(got) > kMaxTextFileBytes) {
            result.error = platform::err::NotEnoughMemory;
            result.bytes.clear();
            return result;
        }
        result.bytes.append(block, static_cast<std::size_t>(got));
    }
}

// "a\r\n\r\nb" gives "a", "" and "b". A final line end adds no empty line, and empty text gives no
// lines, so splitting and joining drops a line end at the end.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

// `from` must not be empty, or the search would never advance. Inserted text is not searched
// again: replacing "aa" by "a" in "aaa" gives "aa".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
    }
}

} // namespace quarvel::commands
