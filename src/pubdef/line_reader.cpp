/*
 * Buffers incoming text and cuts it into lines on demand. next() searches the unread part for CR
 * LF and calls fill() for another chunk until it finds one or the source ends. Returned views
 * point into the buffer, so consumed text is removed only on a later call.
 */
#include "pubdef/line_reader.h"

#include <array>
#include <cmath>
#include <string_view>

namespace quarvel::pubdef {

bool LineReader::fill() {
    if (exhausted_) {
        return false;
    }
    std::array<char, kChunkSize> chunk;
    const std::size_t got = source_.read(chunk);
    if (got == 0) {
        exhausted_ = true;
        return false;
    }
    const std::string_view part(chunk.data(), got);
    // Without a zero byte find gives npos, and substr then takes the whole chunk.
    pending_.append(part.substr(0, part.find('\0')));
    if (progress_) {
        const auto total = source_.total();
        const double percent =
            total == 0 ? 100.0 : static_cast<double>(source_.consumed()) / total * 100.0;
        progress_(static_cast<int>(std::lround(percent)));
    }
    return true;
}

std::optional<std::string_view> LineReader::next() {
    for (;;) {
        const std::string_view view(pending_.data() + start_, pending_.size() - start_);
        const std::size_t from = scanned_ > 0 ? scanned_ - 1 : 0; // a CR may end the last chunk
        const std::size_t crlf = view.find("\r\n", from);
        if (crlf != std::string_view::npos) {
            // Drop returned text once it dominates, so memory stays near one
            // chunk; lines handed out before stay valid only until now.
            if (start_ > kChunkSize && start_ * 2 > pending_.size()) {
                // Erasing shifts the text under view, so the search is repeated with a fresh one.
                pending_.erase(0, start_);
                start_ = 0;
                continue;
            }
            const std::string_view line = view.substr(0, crlf);
            start_ += crlf + 2;
            scanned_ = 0;
            return line;
        }
        scanned_ = view.size();
        if (!fill()) {
            if (view.empty()) {
                return std::nullopt;
            }
            // Copied first, because view points into pending_, which is cleared next.
            last_.assign(view);
            pending_.clear();
            start_ = 0;
            scanned_ = 0;
            return std::string_view(last_);
        }
    }
}

} // namespace quarvel::pubdef
