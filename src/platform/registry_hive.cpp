/*
 * Converts between REGEDIT4 text and a tree of keys, and finds, creates and removes keys and
 * values in that tree. Parsing goes line by line: a key header selects the current key through
 * createKey, and the value lines after it are decoded by ReadData and stored there with setValue,
 * so repeated names merge as they do in direct edits. Serialising walks the tree depth first,
 * writing a key's values before its subkeys. The two directions must agree on escapes, on the hex
 * forms and on the final NUL of the string types, or a written hive would change when read back.
 */
#include "platform/registry_hive.h"

#include "platform/codepage.h"
#include "platform/hex_digit.h"

#include <algorithm>
#include <cstdio>

namespace quarvel::platform {
namespace {

// Case folding follows the current code page, so the code page also decides which names count as
// duplicates.
bool SameName(std::string_view a, std::string_view b) {
    return CurrentCodePage().equalsNoCase(a, b);
}

// The cast matters where char is signed: without it, bytes from 0x80 up would be negative and pass
// for control bytes.
bool HasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    return TrimRight(TrimLeft(text));
}

// The names are views into `path`, which must outlive them. Empty names are dropped: "\A\\B" gives
// "A" and "B".
std::vector<std::string_view> SplitKeyPath(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        // With no further "\", `end` is the size of the path, so this step goes past it and ends
        // the loop.
        start = end + 1;
    }
    return names;
}

// Reads a quoted string at the start of `text` (which begins with the
// opening quote); returns the unescaped bytes and moves `text` past the
// closing quote. Nullopt when it is not closed.
std::optional<std::string> ReadQuoted(std::string_view& text) {
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        // Just "\\" and "\"" are escapes, the two that AppendEscaped writes. A backslash before
        // another character stays as it is, so "C:\new" keeps its backslash.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            result.push_back(text[++i]);
        } else {
            result.push_back(c);
        }
    }
    return std::nullopt;
}

// Blank text is valid and gives zero bytes; nullopt means malformed. A byte may have one or two
// digits, with blanks around it.
std::optional<std::string> ReadHexBytes(std::string_view text) {
    std::string bytes;
    text = Trim(text);
    if (text.empty()) {
        return bytes;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view token = Trim(text.substr(start, end - start));
        // In "01,ff," the last token is empty and ends at the end of the text, so the two bytes
        // read stand. A lone "," has no byte before it and is refused below.
        if (token.empty() && end == text.size() && !bytes.empty()) {
            break; // a trailing comma
        }
        if (token.empty() || token.size() > 2) {
            return std::nullopt;
        }
        int value = 0;
        for (const char c : token) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<char>(value));
        start = end + 1;
    }
    return bytes;
}

// Both callers allow 8 digits, the most that fit in 32 bits, so the sum cannot overflow.
std::optional<std::uint32_t> ReadHexNumber(std::string_view text, std::size_t maxDigits) {
    text = Trim(text);
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The data after "=": nullopt for malformed data; a value with
// `remove` set for "-".
struct ParsedData {
    bool remove = false;
    RegistryValue value;
};

// The quoted form is tested first, so "-" in quotes is text while a bare - asks for removal. Data
// that fits none of the forms gives nullopt, which makes parse refuse the whole file.
std::optional<ParsedData> ReadData(std::string_view text) {
    text = TrimLeft(text);
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '"') {
        // ReadQuoted moves the view it is given past the closing quote; what is left after it may
        // be blanks and nothing else.
        auto rest = text;
        auto bytes = ReadQuoted(rest);
        if (!bytes || !Trim(rest).empty()) {
            return std::nullopt;
        }
        return ParsedData{false, RegistryValue::text(std::move(*bytes))};
    }
    if (Trim(text) == "-") {
        return ParsedData{true, {}};
    }
    constexpr std::string_view kDword = "dword:";
    if (text.substr(0, kDword.size()) == kDword) {
        const auto number = ReadHexNumber(text.substr(kDword.size()), 8);
        if (!number) {
            return std::nullopt;
        }
        return ParsedData{false, RegistryValue::dword(*number)};
    }
    constexpr std::string_view kHex = "hex";
    if (text.substr(0, kHex.size()) != kHex) {
        return std::nullopt;
    }
    text.remove_prefix(kHex.size());
    std::uint32_t type = RegistryValue::Binary;
    // The number in parentheses is the type, in hex. For "hex(7):61,00,00" the text here is
    // "(7):61,00,00": `close` is 2, the type becomes 7 and ":61,00,00" remains. Without
    // parentheses the type stays Binary.
    if (!text.empty() && text.front() == '(') {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const auto number = ReadHexNumber(text.substr(1, close - 1), 8);
        if (!number) {
            return std::nullopt;
        }
        type = *number;
        text.remove_prefix(close + 1);
    }
    if (text.empty() || text.front() != ':') {
        return std::nullopt;
    }
    auto bytes = ReadHexBytes(text.substr(1));
    if (!bytes) {
        return std::nullopt;
    }
    // In memory the two string types carry no final NUL, but AppendData writes one in hex form.
    // Taking off exactly one keeps a load and save from adding a byte each time. Other types,
    // MultiString among them, keep their bytes as they are.
    if ((type == RegistryValue::String || type == RegistryValue::ExpandString) && !bytes->empty() &&
        bytes->back() == '\0') {
        bytes->pop_back(); // the stored final NUL
    }
    return ParsedData{false, RegistryValue{type, std::move(*bytes)}};
}

// The inverse of ReadQuoted: both characters it treats as escapable must be escaped here, or a
// quote inside the text would end the string early.
void AppendEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
}

// Picks the most readable form that loses nothing. A value of type Dword whose data is not four
// bytes long fails isDword() and goes out as hex(4), which keeps its actual bytes.
void AppendData(std::string& out, const RegistryValue& value) {
    char buffer[32];
    if (value.type == RegistryValue::String && !HasControlByte(value.data)) {
        AppendEscaped(out, value.data);
    } else if (value.isDword()) {
        std::snprintf(buffer, sizeof(buffer), "dword:%08x", value.dwordValue());
        out += buffer;
    } else {
        if (value.type == RegistryValue::Binary) {
            out += "hex:";
        } else {
            std::snprintf(buffer, sizeof(buffer), "hex(%x):", value.type);
            out += buffer;
        }
        std::string bytes = value.data;
        // Puts back the NUL that ReadData takes off: an ExpandString "ab" becomes hex(2):61,62,00.
        if (value.isString()) {
            bytes.push_back('\0');
        }
        AppendHex(out, bytes);
    }
}

// Values must come before the subkeys, because the next header switches the current key when the
// text is read. The recursion goes as deep as the tree, which createKey limits to kMaxDepth.
void SerializeKey(std::string& out, const RegistryHive::Key& key, const std::string& path) {
    out += "[" + path + "]\r\n";
    for (const auto& value : key.values) {
        if (value.name.empty()) {
            out.push_back('@');
        } else {
            AppendEscaped(out, value.name);
        }
        out.push_back('=');
        AppendData(out, value.value);
        out += "\r\n";
    }
    out += "\r\n";
    for (const auto& subkey : key.subkeys) {
        SerializeKey(out, *subkey, path + "\\" + subkey->name);
    }
}

} // namespace

// Lines take effect in order, so a later value or removal wins over an earlier one. The first line
// that does not fit ends the parse with nullopt, and the caller never receives a half-read hive.
std::optional<RegistryHive> RegistryHive::parse(std::string_view text, std::string_view rootName) {
    if (text.size() > kMaxFileSize) {
        return std::nullopt;
    }
    RegistryHive hive;
    // The key that value lines go to. It stays valid while other keys are added, since subkeys are
    // allocated one by one and do not move when their vector grows.
    Key* current = nullptr;
    bool sawHeader = false;
    std::size_t position = 0;
    auto nextLine = [&](std::string_view& line) {
        if (position >= text.size()) {
            return false;
        }
        const std::size_t end = std::min(text.find('\n', position), text.size());
        line = text.substr(position, end - position);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        position = end + 1;
        return true;
    };

    std::string_view raw;
    while (nextLine(raw)) {
        // A copy rather than a view, because continued hex lines are appended to it.
        std::string line(Trim(raw));
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // Blank lines and comments may come before the header, but the first other line must be
        // exactly REGEDIT4.
        if (!sawHeader) {
            if (line != "REGEDIT4") {
                return std::nullopt;
            }
            sawHeader = true;
            continue;
        }
        if (line.front() == '[') {
            // A lone "[" fails here too, so the path below has both brackets to strip.
            if (line.back() != ']') {
                return std::nullopt;
            }
            std::string_view path(line);
            path = path.substr(1, path.size() - 2);
            const bool remove = !path.empty() && path.front() == '-';
            if (remove) {
                path.remove_prefix(1);
            }
            // The last test makes sure the root name ends where it should: for the root
            // HKEY_USERS, a header [HKEY_USERSX\A] has "X" instead of "\" after it and is refused.
            if (path.size() < rootName.size() ||
                !SameName(path.substr(0, rootName.size()), rootName) ||
                (path.size() > rootName.size() && path[rootName.size()] != '\\')) {
                return std::nullopt;
            }
            path.remove_prefix(rootName.size());
            if (remove) {
                // Removing a key that does not exist, or the root itself, changes nothing and is
                // not an error.
                hive.removeKey(path);
                // The removed key may have been the current one or held it, so the pointer could
                // dangle. Value lines are malformed until another header selects a key.
                current = nullptr;
                continue;
            }
            current = hive.createKey(path);
            if (current == nullptr) {
                return std::nullopt;
            }
            continue;
        }
        // A value line needs a key header before it.
        if (current == nullptr || (line.front() != '"' && line.front() != '@')) {
            return std::nullopt;
        }
        // Hex data may go on over lines that end in "\".
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
            std::string_view more;
            if (!nextLine(more)) {
                return std::nullopt;
            }
            // Drops the "\" and joins the trimmed next line: "hex:01,\" followed by "  02" gives
            // "hex:01,02". If the added part ends in "\" too, the loop goes on.
            line.pop_back();
            line += Trim(more);
            if (line.size() > kMaxFileSize) {
                return std::nullopt;
            }
        }
        // This view must be taken after the joining, since appending to `line` may move its bytes.
        std::string_view rest(line);
        std::string name;
        // "@" leaves `name` empty, the same name that a quoted empty string gives.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            auto quoted = ReadQuoted(rest);
            // Names have no hex form to fall back on, so a line break in one would split its line
            // when written. setValue does not check names itself.
            if (!quoted || quoted->size() > kMaxValueNameLength || HasControlByte(*quoted)) {
                return std::nullopt;
            }
            name = std::move(*quoted);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') {
            return std::nullopt;
        }
        auto data = ReadData(rest.substr(1));
        if (!data) {
            return std::nullopt;
        }
        // Removing a value that is not there is no error.
        if (data->remove) {
            removeValue(*current, name);
        } else {
            setValue(*current, name, std::move(data->value));
        }
    }
    // Text that is empty or holds nothing but comments is malformed, not an empty hive.
    if (!sawHeader) {
        return std::nullopt;
    }
    return hive;
}

// `rootName` has to match the one later given to parse, which refuses headers of another root.
std::string RegistryHive::serialize(std::string_view rootName) const {
    std::string out = "REGEDIT4\r\n\r\n";
    SerializeKey(out, root_, std::string(rootName));
    return out;
}

// The result points into the tree and is valid until that key or one above it is removed. Each
// level is searched from front to back.
const RegistryHive::Key* RegistryHive::findKey(std::string_view path) const {
    const Key* key = &root_;
    for (const auto name : SplitKeyPath(path)) {
        const auto it = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                                     [&](const auto& sub) { return SameName(sub->name, name); });
        if (it == key->subkeys.end()) {
            return nullptr;
        }
        key = it->get();
    }
    return key;
}

RegistryHive::Key* RegistryHive::createKey(std::string_view path) {
    const auto names = SplitKeyPath(path);
    if (names.size() > kMaxDepth) {
        return nullptr;
    }
    // All names are checked before the tree is touched, so a refused path leaves no partly created
    // keys behind.
    for (const auto name : names) {
        if (name.size() > kMaxKeyNameLength || HasControlByte(name)) {
            return nullptr;
        }
    }
    Key* key = &root_;
    for (const auto name : names) {
        const auto it = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                                     [&](const auto& sub) { return SameName(sub->name, name); });
        // An existing key is reused with its stored spelling: asking for "SOFTWARE" when
        // "Software" exists returns "Software".
        if (it != key->subkeys.end()) {
            key = it->get();
            continue;
        }
        key->subkeys.push_back(std::make_unique<Key>());
        key->subkeys.back()->name = std::string(name);
        key = key->subkeys.back().get();
    }
    return key;
}

// Removes the key with everything below it, so pointers to any of these keys or their values
// become invalid. False means there was nothing to remove.
bool RegistryHive::removeKey(std::string_view path) {
    auto names = SplitKeyPath(path);
    if (names.empty()) {
        return false; // the root stays
    }
    const std::string_view last = names.back();
    // The walk stops at the parent, because erasing needs the vector that owns the key.
    names.pop_back();
    Key* parent = &root_;
    for (const auto name : names) {
        const auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                     [&](const auto& sub) { return SameName(sub->name, name); });
        if (it == parent->subkeys.end()) {
            return false;
        }
        parent = it->get();
    }
    const auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                 [&](const auto& sub) { return SameName(sub->name, last); });
    if (it == parent->subkeys.end()) {
        return false;
    }
    parent->subkeys.erase(it);
    return true;
}

// The pointer leads into key.values; adding or removing a value of this key can invalidate it.
const RegistryHive::Value* RegistryHive::findValue(const Key& key, std::string_view name) {
    const auto it = std::find_if(key.values.begin(), key.values.end(),
                                 [&](const Value& value) { return SameName(value.name, name); });
    return it == key.values.end() ? nullptr : &*it;
}

// Replacing keeps the value's place and the spelling of its name: setting "Count" and then "COUNT"
// leaves one value called "Count" with the second data.
void RegistryHive::setValue(Key& key, std::string_view name, RegistryValue value) {
    const auto it = std::find_if(key.values.begin(), key.values.end(),
                                 [&](const Value& entry) { return SameName(entry.name, name); });
    if (it != key.values.end()) {
        it->value = std::move(value);
    } else {
        key.values.push_back({std::string(name), std::move(value)});
    }
}

// The remaining values keep their order, and so their order in the written file.
bool RegistryHive::removeValue(Key& key, std::string_view name) {
    const auto it = std::find_if(key.values.begin(), key.values.end(),
                                 [&](const Value& entry) { return SameName(entry.name, name); });
    if (it == key.values.end()) {
        return false;
    }
    key.values.erase(it);
    return true;
}

} // namespace quarvel::platform
