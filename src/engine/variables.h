#pragma once
// The variable store shared by scripts, objects and plug-ins.
//
// User variables are one list of name=value pairs in creation order; names
// keep the letter case they were last written with and are looked up without
// regard to case. A variable whose value becomes empty is removed, so empty
// and missing read the same. After the user variables come the 50 system
// variables (system_variables.h), then the character codes [#n].

#include "engine/host.h"
#include "platform/codepage.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarvel::engine {

struct SubstituteOptions {
    // An empty value reads as "0" (numeric arguments).
    bool emptyReadsZero = false;
    // The outermost bracketed name is copied without its brackets instead of
    // being replaced by its value; inner names are still replaced (a variable
    // name that receives a result, such as [Item[i]]).
    bool nameMode = false;
};

struct Variable {
    std::string name;
    std::string value;
};

// True when `text` holds a "[" or a "]".
inline bool ContainsBracket(std::string_view text) {
    for (char c : text) {
        if (c == '[' || c == ']') {
            return true;
        }
    }
    return false;
}

// Where a name that a script line names resolved to, kept by the line
// between runs: the user variable's entry (none when the name is no user
// variable), valid while the store's generation is the one it was resolved
// under. Names fold by the code page: the owner of a slot drops it when the
// code page changes.
struct VariableSlot {
    Variable* entry = nullptr;
    std::uint64_t generation = 0; // 0: not resolved yet
};

class VariableStore {
public:
    explicit VariableStore(Host& host);
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    // The value of a name written with or without brackets; inner bracketed
    // parts of the name are substituted first.
    std::string GetVariable(std::string_view name);
    // Stores a value under a name written with or without brackets (inner
    // bracketed parts substituted). Writes to [LastError] are shown when
    // errors are shown; writable system variables act on the window,
    // clipboard or folder; read-only ones refuse and set [LastError]. Every
    // change is announced to the objects; storing an equal value is none.
    void SetVariable(std::string_view name, std::string_view value);
    // Stores `text` in [LastError]; an empty text removes it.
    void SetLastError(std::string_view text);
    // Replaces the bracketed variable references in `text`. The clock is read
    // at most once per call, so all date and time variables of one text agree.
    std::string Substitute(std::string_view text, SubstituteOptions options = {});
    // The same into `out` (replacing its text), so that a caller that
    // substitutes over and over can keep one buffer. `text` must not point
    // into `out`.
    void SubstituteInto(std::string_view text, SubstituteOptions options, std::string& out);

    // The value of a user variable (exact name, any case), nullptr when the
    // variable does not exist. System variables are not consulted.
    const std::string* findUser(std::string_view name) const;
    // The user variable `name` (no brackets, any case) through `slot`: no
    // look-up while no variable was created or removed since `slot` was
    // filled. nullptr when there is no such user variable.
    Variable* resolve(std::string_view name, VariableSlot& slot);
    // SetVariable for a name without brackets, found through `slot`.
    void SetVariable(std::string_view name, std::string_view value, VariableSlot& slot);
    // Appends the value of `name` (no brackets) as substitution reads it: the
    // user variable through `slot`, else the system variable `system` (its
    // index, -1 for none), else the character code of a "#" name, else
    // nothing; "0" for nothing when `emptyReadsZero`. `clock` is read once
    // per caller's text.
    void appendValue(std::string_view name, VariableSlot& slot, int system, bool emptyReadsZero,
                     std::string& out, std::optional<LocalDateTime>& clock);
    // The index of the system variable `name` (no brackets), -1 for none.
    static int systemIndexOf(std::string_view name);
    // Goes up whenever a user variable is created or removed, or the store
    // is emptied: what a slot holds is valid only under its generation.
    std::uint64_t generation() const { return generation_; }

    // The user variables in creation order.
    std::vector<Variable> userVariables() const;
    std::size_t userCount() const { return entries_.size(); }
    // Empties the store without notifications (a publication replaced in place).
    void clearSilently();
    // Removes one user variable without notification.
    void removeSilently(std::string_view name);

    // Publication setting "show errors": writes to [LastError] open the error dialog.
    void setShowErrors(bool show) { showErrors_ = show; }
    bool showErrors() const { return showErrors_; }
    // The name of the object whose script started last, read as [Self].
    void setSelfName(std::string name) { selfName_ = std::move(name); }
    const std::string& selfName() const { return selfName_; }
    // Whether the last write of [CurrentDir] changed the directory; programs
    // start in the current directory only while this holds.
    bool currentDirectorySet() const { return currentDirectorySet_; }

    Host& host() { return host_; }

private:
    class Substitution;

    // A name with or without brackets, its inner bracketed parts substituted.
    // A name without inner brackets is returned as a view of `name`; otherwise
    // the substituted name is kept in `storage`.
    std::string_view normalName(std::string_view name, std::string& storage);
    bool writeSystemVariable(int index, std::string_view name, std::string_view value);
    void notify(std::string_view name, std::string_view value);
    std::string keyOf(std::string_view name) const;

    Host& host_;
    std::list<Variable> entries_;
    // A name as written, upper-cased byte by byte while it is hashed and
    // compared, so that a look-up builds no key (single-byte code pages).
    struct FoldingName {
        std::string_view text;
        const platform::CodePage* codePage;
    };
    // FNV-1a over the folded key: names are short, and the library's string
    // hash costs more than the look-up it serves.
    struct KeyHash {
        using is_transparent = void;
        static constexpr std::size_t kBasis = 14695981039346656037ull;
        static constexpr std::size_t kPrime = 1099511628211ull;
        std::size_t operator()(const std::string& key) const noexcept {
            std::size_t hash = kBasis;
            for (char c : key) {
                hash ^= static_cast<unsigned char>(c);
                hash *= kPrime;
            }
            return hash;
        }
        std::size_t operator()(const FoldingName& name) const noexcept {
            std::size_t hash = kBasis;
            for (char c : name.text) {
                hash ^= static_cast<unsigned char>(name.codePage->upper(c));
                hash *= kPrime;
            }
            return hash;
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const noexcept {
            return a == b;
        }
        bool operator()(const FoldingName& a, const std::string& b) const noexcept {
            if (a.text.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < b.size(); ++i) {
                if (a.codePage->upper(a.text[i]) != b[i]) {
                    return false;
                }
            }
            return true;
        }
        bool operator()(const std::string& a, const FoldingName& b) const noexcept {
            return (*this)(b, a);
        }
    };
    using Index = std::unordered_map<std::string, std::list<Variable>::iterator, KeyHash, KeyEqual>;

    // The index entry of a user variable, found without regard to case.
    Index::iterator findEntry(std::string_view name);
    Index::const_iterator findEntry(std::string_view name) const;

    // Stores a name that is no user variable: a system variable's write, or
    // a new user variable (when `value` is not empty).
    void storeNew(std::string_view name, std::string_view value);
    // The non-user part of a value: system variable, character code, nothing.
    void appendNonUser(std::string_view name, int system, std::string& out,
                       std::optional<LocalDateTime>& clock);

    Index index_;
    std::uint64_t generation_ = 1;
    std::string selfName_;
    bool showErrors_ = true;
    bool currentDirectorySet_ = false;
};

} // namespace quarvel::engine
