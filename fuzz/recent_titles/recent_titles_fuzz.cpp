// The recent-titles file may be edited or damaged by hand: whatever it holds,
// reading keeps a bounded list of distinct files, and what is written back
// reads as the same list.
#include "launcher/recent_titles.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quarvel::launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto titles = ParseRecentTitles(text);
    if (titles.size() > kRecentTitlesKept) {
        std::abort();
    }
    if (ParseRecentTitles(FormatRecentTitles(titles)) != titles) {
        std::abort();
    }
    return 0;
}
