#include "container/entry_names.h"

#include "platform/codepage.h"

namespace quarvel::container {

std::string FoldedName(std::string_view name) {
    return platform::CurrentCodePage().upper(name);
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::CurrentCodePage().equalsNoCase(a, b);
}

} // namespace quarvel::container
