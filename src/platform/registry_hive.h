#pragma once
// A registry hive in memory and its REGEDIT4 text form.
//
// The text form, as written here:
//   REGEDIT4
//   <blank line>
//   [ROOT\Key\Sub]
//   "Name"="text with \" and \\ escaped"
//   @="the key's default value"
//   "Count"=dword:0000002a
//   "Raw"=hex:01,ff
//   "Other"=hex(7):61,00,00
// Strings holding a byte below 32 (line breaks, ...) are written as hex(1)
// so that every value stays on its line. Reading also accepts comments
// (";"), lines continued with a final "\", "[-Key]" and "name"=- removals,
// and CR LF or LF line ends. Every key gets its header, so empty keys
// survive. Names of keys and values compare without regard to case and
// keep the case they were created with.

#include "platform/registry_value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {

class RegistryHive {
public:
    struct Value {
        std::string name; // empty: the key's default value ("@")
        RegistryValue value;
    };
    struct Key {
        std::string name;
        std::vector<Value> values;
        std::vector<std::unique_ptr<Key>> subkeys;
    };

    // Limits on what a hive file may hold; a file beyond them is malformed.
    static constexpr std::size_t kMaxFileSize = 32 * 1024 * 1024;
    static constexpr std::size_t kMaxDepth = 512;
    static constexpr std::size_t kMaxKeyNameLength = 255;
    static constexpr std::size_t kMaxValueNameLength = 16383;

    // `rootName` is the name the file's key headers begin with
    // ("HKEY_CURRENT_USER"). Nullopt when the text is not a well-formed
    // REGEDIT4 hive of that root.
    static std::optional<RegistryHive> parse(std::string_view text, std::string_view rootName);
    std::string serialize(std::string_view rootName) const;

    // Key paths separate names with "\"; empty names (a leading, trailing or
    // doubled "\") are skipped. The empty path is the root.
    const Key* findKey(std::string_view path) const;
    // Nullptr only when the path is too deep or a name too long.
    Key* createKey(std::string_view path);
    bool removeKey(std::string_view path);

    static const Value* findValue(const Key& key, std::string_view name);
    static void setValue(Key& key, std::string_view name, RegistryValue value);
    static bool removeValue(Key& key, std::string_view name);

    const Key& root() const { return root_; }

private:
    Key root_;
};

} // namespace quarvel::platform
