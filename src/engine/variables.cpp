#include "engine/variables.h"

#include "engine/integer_text.h"
#include "engine/system_variables.h"
#include "platform/assign_bytes.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <algorithm>

namespace quarvel::engine {

namespace {

std::string Bracketed(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    if (!name.starts_with('[')) {
        text.push_back('[');
    }
    text.append(name);
    if (!name.ends_with(']')) {
        text.push_back(']');
    }
    return text;
}

// Appends `text` upper-cased in the publication's code page.
// In a double-byte code page the second byte of a character keeps its case.
void AppendUpper(std::string& out, std::string_view text) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (codePage.isDoubleByte()) {
        out += codePage.upper(text);
        return;
    }
    for (char c : text) {
        out.push_back(codePage.upper(c));
    }
}

// Byte equality that stays inline for the short names and values scripts
// mostly hold. Compared from the end: a counter's next value differs from
// the last one in its last digit.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    if (a.size() > 16) {
        return a == b;
    }
    for (std::size_t i = a.size(); i > 0; --i) {
        if (a[i - 1] != b[i - 1]) {
            return false;
        }
    }
    return true;
}

std::string CharacterCode(std::string_view digits) {
    int code = std::clamp(ReadInteger(digits), 0, 255);
    return std::string(1, static_cast<char>(code));
}

} // namespace

// One pass over a text: names being collected form a stack (one entry per
// open "["), so nesting depth costs heap, never native stack.
class VariableStore::Substitution {
public:
    Substitution(VariableStore& store, SubstituteOptions options)
        : store_(store), options_(options) {}

    // Appends the substituted `text` to `out`.
    void run(std::string_view text, std::string& out) {
        std::size_t depth = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            // copy the run of characters up to the next bracket in one go
            const std::size_t bracket = NextBracket(text, pos);
            if (depth == 0) {
                out.append(text.data() + pos, bracket - pos);
            } else {
                names_[depth - 1].append(text.data() + pos, bracket - pos);
            }
            if (bracket == text.size()) {
                break;
            }
            pos = bracket + 1;
            if (text[bracket] == '[') {
                // "[name]" outside any other name, the common case, is read
                // straight from the text, without collecting the name.
                if (depth == 0) {
                    const std::size_t close = NextBracket(text, pos);
                    if (close < text.size() && text[close] == ']' && close > pos) {
                        const std::string_view name = text.substr(pos, close - pos);
                        if (options_.nameMode) {
                            out.append(name);
                        } else {
                            appendValue(out, name);
                        }
                        pos = close + 1;
                        continue;
                    }
                }
                open(depth);
            } else if (depth == 0) {
                break; // a stray "]" ends the text
            } else if (std::string& name = names_[depth - 1]; !name.empty()) {
                std::string& target = depth == 1 ? out : names_[depth - 2];
                if (depth == 1 && options_.nameMode) {
                    target.append(name);
                } else {
                    appendValue(target, name);
                }
                --depth;
            }
            // "]" after an empty name is ignored and the name goes on
        }
        // a name still open at the end of the text is dropped
    }

private:
    void open(std::size_t& depth) {
        if (names_.size() <= depth) {
            names_.emplace_back();
        }
        names_[depth].clear();
        ++depth;
    }

    static std::size_t NextBracket(std::string_view text, std::size_t pos) {
        while (pos < text.size() && text[pos] != '[' && text[pos] != ']') {
            ++pos;
        }
        return pos;
    }

    void appendValue(std::string& target, std::string_view name) {
        std::size_t before = target.size();
        if (auto it = store_.findEntry(name); it != store_.index_.end()) {
            target.append(it->second->value);
            if (options_.emptyReadsZero && target.size() == before) {
                target.push_back('0');
            }
            return;
        }
        key_.clear();
        AppendUpper(key_, name);
        store_.appendNonUser(name, FindSystemVariable(key_), target, clock_);
        if (options_.emptyReadsZero && target.size() == before) {
            target.push_back('0');
        }
    }

    VariableStore& store_;
    SubstituteOptions options_;
    std::vector<std::string> names_;
    std::string key_;
    std::optional<LocalDateTime> clock_;
};

VariableStore::VariableStore(Host& host) : host_(host) {}

std::string VariableStore::keyOf(std::string_view name) const {
    return platform::CurrentCodePage().upper(name);
}

// In a double-byte code page a character's second byte keeps its case, so
// folding byte by byte would not give the stored key: the key is built then.
VariableStore::Index::iterator VariableStore::findEntry(std::string_view name) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (codePage.isDoubleByte()) {
        return index_.find(codePage.upper(name));
    }
    return index_.find(FoldingName{name, &codePage});
}

VariableStore::Index::const_iterator VariableStore::findEntry(std::string_view name) const {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (codePage.isDoubleByte()) {
        return index_.find(codePage.upper(name));
    }
    return index_.find(FoldingName{name, &codePage});
}

std::string VariableStore::Substitute(std::string_view text, SubstituteOptions options) {
    std::string out;
    out.reserve(text.size());
    Substitution(*this, options).run(text, out);
    return out;
}

void VariableStore::SubstituteInto(std::string_view text, SubstituteOptions options,
                                   std::string& out) {
    out.clear();
    Substitution(*this, options).run(text, out);
}

std::string VariableStore::GetVariable(std::string_view name) {
    return Substitute(Bracketed(name));
}

const std::string* VariableStore::findUser(std::string_view name) const {
    auto it = findEntry(name);
    return it == index_.end() ? nullptr : &it->second->value;
}

std::vector<Variable> VariableStore::userVariables() const {
    return {entries_.begin(), entries_.end()};
}

void VariableStore::clearSilently() {
    index_.clear();
    entries_.clear();
    ++generation_;
}

void VariableStore::removeSilently(std::string_view name) {
    if (auto it = findEntry(name); it != index_.end()) {
        entries_.erase(it->second);
        index_.erase(it);
        ++generation_;
    }
}

Variable* VariableStore::resolve(std::string_view name, VariableSlot& slot) {
    if (slot.generation != generation_) {
        auto it = findEntry(name);
        slot.entry = it == index_.end() ? nullptr : &*it->second;
        slot.generation = generation_;
    }
    return slot.entry;
}

int VariableStore::systemIndexOf(std::string_view name) {
    std::string key;
    AppendUpper(key, name);
    return FindSystemVariable(key);
}

void VariableStore::appendNonUser(std::string_view name, int system, std::string& out,
                                  std::optional<LocalDateTime>& clock) {
    if (system >= 0) {
        auto id = static_cast<SystemVariableId>(system);
        if (ReadsClock(id) && !clock) {
            clock = host_.clock().now();
        }
        out.append(ReadSystemVariable(id, host_, clock.value_or(LocalDateTime{}), selfName_));
    } else if (!name.empty() && name.front() == '#') {
        out.append(CharacterCode(name.substr(1)));
    }
}

void VariableStore::appendValue(std::string_view name, VariableSlot& slot, int system,
                                bool emptyReadsZero, std::string& out,
                                std::optional<LocalDateTime>& clock) {
    const std::size_t before = out.size();
    if (const Variable* entry = resolve(name, slot)) {
        out.append(entry->value);
    } else {
        appendNonUser(name, system, out, clock);
    }
    if (emptyReadsZero && out.size() == before) {
        out.push_back('0');
    }
}

void VariableStore::SetVariable(std::string_view name, std::string_view value, VariableSlot& slot) {
    // Creation, removal and system variables take the full path; an existing
    // user variable that keeps a value is changed in place.
    if (value.empty() || name.empty()) {
        SetVariable(name, value);
        return;
    }
    constexpr std::string_view kLastError = "LastError";
    if (showErrors_ && name.size() == kLastError.size() &&
        platform::CurrentCodePage().equalsNoCase(name, kLastError)) {
        host_.dialogs().showError(value); // may run scripts: the slot is consulted only after it
    }
    Variable* entry = resolve(name, slot);
    if (entry == nullptr) {
        storeNew(name, value);
        return;
    }
    if (SameBytes(entry->value, value)) {
        return;
    }
    if (!SameBytes(entry->name, name)) {
        entry->name = name; // the name takes the letter case just used
    }
    platform::AssignBytes(entry->value, value);
    notify(name, value);
}

void VariableStore::SetLastError(std::string_view text) {
    SetVariable("LastError", text);
}

std::string_view VariableStore::normalName(std::string_view name, std::string& storage) {
    std::string_view inner = name;
    if (inner.size() >= 2 && inner.front() == '[' && inner.back() == ']') {
        inner = inner.substr(1, inner.size() - 2);
    }
    // Without inner brackets the name is taken as it is; that is what the
    // substitution in name mode gives.
    if (!ContainsBracket(inner)) {
        return inner;
    }
    storage = Substitute(Bracketed(name), {.nameMode = true});
    return storage;
}

void VariableStore::SetVariable(std::string_view rawName, std::string_view value) {
    std::string substituted;
    const std::string_view name = normalName(rawName, substituted);
    if (name.empty()) {
        return;
    }
    if (showErrors_ && !value.empty() &&
        platform::CurrentCodePage().equalsNoCase(name, "LastError")) {
        host_.dialogs().showError(value);
    }

    if (auto it = findEntry(name); it != index_.end()) {
        auto entry = it->second;
        if (value.empty()) {
            // `name` may be a view of the entry about to go
            const std::string removed(name);
            entries_.erase(entry);
            index_.erase(it);
            ++generation_;
            notify(removed, value);
            return;
        }
        if (entry->value == value) {
            return;
        }
        if (entry->name != name) {
            entry->name = name; // the name takes the letter case just used
        }
        entry->value.assign(value);
        notify(name, value);
        return;
    }
    storeNew(name, value);
}

void VariableStore::storeNew(std::string_view name, std::string_view value) {
    std::string key = keyOf(name);
    if (int system = FindSystemVariable(key); system >= 0) {
        // the host acts on the write and may store [LastError] meanwhile
        const std::string written(name);
        if (writeSystemVariable(system, written, value)) {
            notify(written, value);
        }
        return;
    }
    if (!value.empty()) {
        entries_.push_back({std::string(name), std::string(value)});
        index_.emplace(std::move(key), std::prev(entries_.end()));
        ++generation_;
    }
    notify(name, value);
}

bool VariableStore::writeSystemVariable(int index, std::string_view name, std::string_view value) {
    auto id = static_cast<SystemVariableId>(index);
    if (!SystemVariableInfo(id).writable) {
        SetLastError(platform::Message(platform::msg::ReadOnlyVariable) + " [" + std::string(name) +
                     "].");
        return false;
    }
    using Id = SystemVariableId;
    auto setMetric = [&](WindowMetric metric) {
        host_.mainWindow().setWindowMetric(metric, ReadInteger(value));
    };
    switch (id) {
    case Id::Clipboard:
        host_.clipboard().setClipboardText(value);
        break;
    case Id::WindowLeft:
        setMetric(WindowMetric::Left);
        break;
    case Id::WindowTop:
        setMetric(WindowMetric::Top);
        break;
    case Id::WindowWidth:
        setMetric(WindowMetric::Width);
        break;
    case Id::WindowHeight:
        setMetric(WindowMetric::Height);
        break;
    case Id::ClientWidth:
        setMetric(WindowMetric::ClientWidth);
        break;
    case Id::ClientHeight:
        setMetric(WindowMetric::ClientHeight);
        break;
    case Id::PubWidth:
        setMetric(WindowMetric::PageAreaWidth);
        break;
    case Id::PubHeight:
        setMetric(WindowMetric::PageAreaHeight);
        break;
    case Id::WindowState: {
        std::string state = platform::CurrentCodePage().upper(value);
        host_.mainWindow().setWindowState(state == "MINIMIZED"   ? WindowState::Minimized
                                          : state == "MAXIMIZED" ? WindowState::Maximized
                                                                 : WindowState::Normal);
        break;
    }
    case Id::PubTitle:
        host_.mainWindow().setWindowCaption(value);
        break;
    case Id::MailServer:
        host_.mail().setMailServer(value, !value.empty());
        break;
    case Id::CurrentDir:
        currentDirectorySet_ = !value.empty() && host_.files().setCurrentDirectory(value);
        if (!value.empty() && !currentDirectorySet_) {
            SetLastError(platform::Message(platform::msg::ProgramPathDoesNotExist));
        }
        break;
    default:
        break;
    }
    return true;
}

void VariableStore::notify(std::string_view name, std::string_view value) {
    if (!host_.pages().watchesVariable(name)) {
        return;
    }
    std::string bracketed;
    bracketed.reserve(name.size() + 2);
    bracketed.push_back('[');
    AppendUpper(bracketed, name);
    bracketed.push_back(']');
    host_.pages().notifyVariableChanged(bracketed,
                                        std::optional<std::string>(std::in_place, value));
}

} // namespace quarvel::engine
