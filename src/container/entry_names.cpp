#include "container/entry_names.h"

#include "container/archive.h"

namespace quarvel::container {

namespace {
// ASCII letters only: the code page's own letter pairs fold once the code-page
// converter is wired in here.
char fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string FoldedName(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        c = fold(c);
    }
    return key;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view FileNamePart(std::string_view name) {
    auto cut = name.find_last_of("\\:/");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

} // namespace quarvel::container
