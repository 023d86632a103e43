/*
 * Stores command groups in a list and answers name look-ups from a hash index that holds, for each
 * name, the command of the earliest group. Registration updates the index in place, while removal
 * rebuilds it, and both raise the generation so that remembered look-ups can be recognised as
 * stale. The index points into the groups and their actions, which works because neither container
 * moves its elements when it grows. The text helpers at the end work on a line alone and do not
 * touch the table.
 */
#include "engine/command_table.h"

#include "platform/trim_blanks.h"

#include <algorithm>

namespace quarvel::engine {
namespace {

// Folds a to z only, whatever the locale; bytes above 127 stay as they are, so accented letters
// must match exactly.
constexpr unsigned char AsciiUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

} // namespace

// Must fold exactly as CaseFoldEqual does: "gotopage" and "GotoPage" are equal keys and so need
// the same hash, or the index would miss one of them.
std::size_t CommandTable::CaseFoldHash::operator()(std::string_view text) const {
    // FNV-1a over the upper-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= AsciiUpper(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool CommandTable::CaseFoldEqual::operator()(std::string_view a, std::string_view b) const {
    return WordIs(a, b);
}

// Both sides are folded, so the index and the group searches can pass names in any case. The
// length test also keeps the second index in range.
bool WordIs(std::string_view word, std::string_view upperKeyword) {
    if (word.size() != upperKeyword.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (AsciiUpper(static_cast<unsigned char>(word[i])) !=
            AsciiUpper(static_cast<unsigned char>(upperKeyword[i]))) {
            return false;
        }
    }
    return true;
}

// Groups go in reverse order of creation, each through RemoveGroup so that its OnRemove runs.
CommandTable::~CommandTable() {
    while (!groups_.empty()) {
        RemoveGroup(groups_.back());
    }
}

// A new group goes last and so ranks below all present ones. It has no commands yet, so index and
// generation stay unchanged.
ActionGroupRec& CommandTable::NewActionGroup(std::string name, std::string fileName, void* handle,
                                             std::uint8_t kind) {
    ActionGroupRec& group = groups_.emplace_back();
    group.Name = std::move(name);
    group.FileName = std::move(fileName);
    group.Handle = handle;
    group.Kind = kind;
    return group;
}

const ActionRec& CommandTable::RegisterAction(ActionGroupRec& group, std::int32_t code,
                                              std::string_view name,
                                              std::span<const std::uint8_t> types,
                                              std::uint8_t count) {
    ++generation_;
    ActionRec& action = group.Actions.emplace_back();
    action.Name.reserve(name.size());
    for (char c : name) {
        // "Goto Page" is stored as "GotoPage". Only the space character is dropped.
        if (c != ' ') {
            action.Name.push_back(c);
        }
    }
    action.Code = code;
    action.ParamCount = std::min<std::uint8_t>(count, kMaxParams);
    // Codes go to indexes 1 and up. If fewer types than parameters are given, the rest stay
    // ptNone.
    for (std::size_t i = 0; i < action.ParamCount && i < types.size(); ++i) {
        action.ParamTypes[i + 1] = types[i];
    }

    // The first registration of a name in the earliest group keeps the name.
    const std::size_t position = positionOf(group);
    auto found = index_.find(std::string_view(action.Name));
    if (found == index_.end()) {
        index_.emplace(action.Name, IndexEntry{FoundAction{&group, &action}, position});
    } else if (found->second.GroupPosition > position) {
        found->second = IndexEntry{FoundAction{&group, &action}, position};
    }
    return action;
}

std::optional<FoundAction> CommandTable::FindAction(std::string_view word) const {
    if (word.empty()) {
        return std::nullopt;
    }
    auto found = index_.find(word);
    if (found == index_.end()) {
        return std::nullopt;
    }
    return found->second.Found;
}

ActionGroupRec* CommandTable::FindGroupByName(std::string_view name) {
    for (ActionGroupRec& group : groups_) {
        if (WordIs(group.Name, name)) {
            return &group;
        }
    }
    return nullptr;
}

ActionGroupRec* CommandTable::FindGroupByFileName(std::string_view fileName) {
    for (ActionGroupRec& group : groups_) {
        if (WordIs(group.FileName, fileName)) {
            return &group;
        }
    }
    return nullptr;
}

void CommandTable::RemoveGroup(const ActionGroupRec& group) {
    auto it = std::find_if(groups_.begin(), groups_.end(),
                           [&](const ActionGroupRec& g) { return &g == &group; });
    if (it == groups_.end()) {
        return;
    }
    // Taken out before the erase destroys the record. It runs last, when neither list nor index
    // refers to the group any more, so a library released here leaves no entry behind.
    std::function<void()> onRemove = std::move(it->OnRemove);
    groups_.erase(it);
    ++generation_;
    // Removal can uncover a name that this group had hidden in a later one, and it shifts the
    // positions of the groups behind it.
    rebuildIndex();
    if (onRemove) {
        onRemove();
    }
}

const ActionGroupRec* CommandTable::BuiltInGroup() const {
    for (const ActionGroupRec& group : groups_) {
        if (group.isBuiltIn() && group.Name == kBuiltInGroupName) {
            return &group;
        }
    }
    return nullptr;
}

void CommandTable::rebuildIndex() {
    index_.clear();
    std::size_t position = 0;
    for (const ActionGroupRec& group : groups_) {
        for (const ActionRec& action : group.Actions) {
            // Keeps an entry already present, so walking in list order gives the same winner as
            // RegisterAction.
            index_.try_emplace(action.Name, IndexEntry{FoundAction{&group, &action}, position});
        }
        ++position;
    }
}

std::size_t CommandTable::positionOf(const ActionGroupRec& group) const {
    std::size_t position = 0;
    for (const ActionGroupRec& g : groups_) {
        if (&g == &group) {
            break;
        }
        ++position;
    }
    return position;
}

std::string_view CommandWord(std::string_view line) {
    const std::string_view trimmed = platform::TrimBlanks(line);
    const std::size_t blank = trimmed.find(' ');
    const std::size_t quote = trimmed.find('"');
    // Both marks are needed for a cut: AlertBox "Hi" "x" gives AlertBox, but Goto Page without
    // quotes stays whole and would not match the stored name GotoPage.
    if (blank == std::string_view::npos || quote == std::string_view::npos) {
        return trimmed;
    }
    return trimmed.substr(0, std::min(blank, quote));
}

ArgumentViews SplitArgumentViews(std::string_view line) {
    ArgumentViews out;
    std::size_t at = 0;
    while (out.Count < kMaxParams) {
        const std::size_t open = line.find('"', at);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) {
            // The unfinished text is not stored; Count covers the closed arguments before it.
            out.QuoteOpen = true;
            break;
        }
        out.Param[out.Count] = line.substr(open + 1, close - open - 1);
        if (out.Param[out.Count].find('[') != std::string_view::npos) {
            // For the arguments "a" and "[b]" the second sets bit 1, so HasBracket is 2.
            out.HasBracket |= static_cast<std::uint16_t>(1u << out.Count);
        }
        ++out.Count;
        at = close + 1;
    }
    return out;
}

void SplitArguments(std::string_view line, SplitResult& out) {
    const ArgumentViews views = SplitArgumentViews(line);
    out.Count = views.Count;
    out.QuoteOpen = views.QuoteOpen;
    // Runs over all ten slots, as the views beyond Count are empty and so clear what a reused
    // result still held.
    for (int i = 0; i < kMaxParams; ++i) {
        out.Param[i].assign(views.Param[i]);
    }
}

SplitResult SplitArguments(std::string_view line) {
    SplitResult result;
    SplitArguments(line, result);
    return result;
}

} // namespace quarvel::engine
