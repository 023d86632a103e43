#pragma once
// A loaded shared object: opened with its symbols resolved at once and kept
// to itself, closed when the value goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace quarvel::plugins {

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    ~SharedLibrary();

    // False with `error()` telling why.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// True when the file begins as a Windows program or library does ("MZ").
bool IsWindowsLibrary(const std::filesystem::path& path);

} // namespace quarvel::plugins
