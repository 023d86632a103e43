#pragma once
// Replaces the bytes of a string in place. Counters and sums mostly keep
// their length from one value to the next: then the bytes are copied over
// the old ones, without the general replace's bookkeeping.

#include <cstring>
#include <string>
#include <string_view>

namespace quarvel::platform {

inline void AssignBytes(std::string& out, std::string_view text) {
    if (text.size() == out.size()) {
        if (!text.empty()) {
            std::memmove(out.data(), text.data(), text.size()); // text may lie inside out
        }
        return;
    }
    out.assign(text);
}

} // namespace quarvel::platform
