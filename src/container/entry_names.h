#pragma once
// How archive entry names compare: without regard to case, byte by byte.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::container {

// The name with its letters folded to one case, as a lookup key.
std::string FoldedName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

// The item of `folder` whose name equals `fileName` (code-page bytes)
// without regard to case; an exact match wins. None when there is none.
std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder,
                                                  std::string_view fileName);

} // namespace quarvel::container
