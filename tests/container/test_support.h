/*
 * Gives tests a private folder on disk and moves file contents in and out of it as byte vectors,
 * so expected and actual data compare with a plain equality. A test creates the folder first,
 * writes its inputs there and reads results back before the folder object goes out of scope, which
 * deletes everything in it.
 */
#pragma once
// Helpers for the archive tests: a private temporary folder and files in it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::container::testing {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a modifiable string and not
        // a constant.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarvel-container-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copies are forbidden because each copy would delete the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Missing parent folders are created, so a test can write straight to bin/quarvel in a new
    // folder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A file that cannot be opened reads as an empty vector.
inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

template <typename Range>
std::vector<std::uint8_t> Vector(const Range& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Names of the files in `folder`, sorted (to see leftovers of failed writes).
inline std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    // Directory iteration has no defined order, so sorting is what makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quarvel::container::testing
