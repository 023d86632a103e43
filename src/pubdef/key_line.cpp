/*
 * Turns one stored line into a typed value: the line is split at its "=", the key is looked up in
 * a table, and the entry's type decides how the value is decoded. An empty value or an unknown key
 * gives back a default result. The split parts are views into the caller's line, which must stay
 * alive until decoding ends.
 */
#include "pubdef/key_line.h"

#include "platform/trim_blanks.h"
#include "pubdef/value_decoding.h"

#include <algorithm>

namespace quarvel::pubdef {
SplitLine SplitKeyLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        // A marker: the value is the whole line, so only an empty line is dropped.
        return {platform::TrimBlanks(line), false, line};
    }
    // Only the first "=" splits and only the key is trimmed: "Name = a=b" gives the key "Name" and
    // the value " a=b".
    return {platform::TrimBlanks(line.substr(0, equals)), true, line.substr(equals + 1)};
}

KeyLine DecodeKeyLine(std::string_view line) {
    KeyLine result;
    const SplitLine split = SplitKeyLine(line);
    if (split.value.empty()) {
        return result;
    }
    const KeyInfo* info = nullptr;
    if (split.hasEquals) {
        // The table holds key lines with their "=": look up name + "=".
        char buffer[40];
        // A key of up to 39 characters fits with its "="; a longer one is treated as unknown.
        if (split.key.size() + 1 <= sizeof buffer) {
            std::copy(split.key.begin(), split.key.end(), buffer);
            buffer[split.key.size()] = '=';
            info = FindKey(std::string_view(buffer, split.key.size() + 1));
        }
    } else {
        info = FindKey(split.key);
    }
    if (info == nullptr) {
        return result;
    }
    result.number = info->number;
    result.info = info;
    switch (info->type) {
    case ValueType::Marker:
        break;
    case ValueType::Integer: {
        const DecodedInteger decoded = DecodeIntegerValue(split.value);
        result.integer = decoded.value;
        // Tells the caller whether the decoder reported the number as complete; the other types
        // leave this field at its default.
        result.complete = decoded.complete;
        break;
    }
    case ValueType::Boolean:
        result.boolean = DecodeBoolean(split.value);
        break;
    case ValueType::Text:
        switch (info->form) {
        case ValueForm::Lines:
            result.text = JoinStoredLines(split.value);
            break;
        case ValueForm::Variable:
            result.text = BracketVariableName(split.value);
            break;
        case ValueForm::Plain:
        case ValueForm::File:
            // Copied, so the result does not depend on the line's storage.
            result.text = std::string(split.value);
            break;
        }
        break;
    }
    return result;
}

} // namespace quarvel::pubdef
