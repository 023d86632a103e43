/*
 * Keeps the language strings in a fixed array and fills it from decoded key lines, turning key
 * numbers into array positions.
 */
#include "pubdef/language_strings.h"

#include "pubdef/key_line.h"

namespace quarvel::pubdef {

const std::string& LanguageStrings::get(int index) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    if (index < 0 || index >= kLanguageStringCount) {
        return empty;
    }
    return values_[static_cast<std::size_t>(index)];
}

void LanguageStrings::set(int index, std::string value) {
    if (index >= 0 && index < kLanguageStringCount) {
        values_[static_cast<std::size_t>(index)] = std::move(value);
    }
}

bool LanguageStrings::apply(const KeyLine& line) {
    if (!IsLanguageKey(line.number)) {
        return false;
    }
    set(LanguageIndex(line.number), line.text);
    return true;
}

} // namespace quarvel::pubdef
