#pragma once
// Files in the Windows view publications see, and the current directory.

#include <string>
#include <string_view>

namespace quarvel::engine {

// Result of reading a whole file: `error` is 0 or a Windows error code.
struct FileContents {
    int error = 0;
    std::string bytes;
};

class Files {
public:
    virtual std::string currentDirectory() = 0;
    virtual bool setCurrentDirectory(std::string_view path) = 0;
    virtual FileContents readFile(std::string_view path) = 0;
    // Replaces the file atomically: on failure the old file stays as it was.
    // Returns 0 or a Windows error code.
    virtual int writeFileAtomically(std::string_view path, std::string_view bytes) = 0;

protected:
    ~Files() = default;
};

} // namespace quarvel::engine
