#pragma once
// Splits publication text into lines the way the loader reads it: the text
// arrives in chunks of 2048 bytes, each taken up to its first zero byte (a
// zero ends the chunk), and a line ends at CR LF. A last line without CR LF
// is still a line. After every chunk the progress in percent is reported.

#include "pubdef/text_source.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::pubdef {

class LineReader {
public:
    static constexpr std::size_t kChunkSize = 2048;

    explicit LineReader(TextSource& source, std::function<void(int percent)> progress = {})
        : source_(source), progress_(std::move(progress)) {}

    // The next line without its CR LF, valid until the next call; nullopt
    // once the text is exhausted.
    std::optional<std::string_view> next();

private:
    bool fill(); // appends one chunk; false at the end of the text

    TextSource& source_;
    std::function<void(int)> progress_;
    std::string pending_;
    std::size_t start_ = 0;   // first pending byte not yet returned
    std::size_t scanned_ = 0; // bytes from start_ known to hold no CR LF
    std::string last_;        // the final line without CR LF, once taken
    bool exhausted_ = false;
};

} // namespace quarvel::pubdef
