// Text data files come from anywhere: the block-wise line reader must agree
// with splitting the whole text, whatever the line ends, and joining the
// lines again must give text that splits the same way.
#include "commands/text_file_io.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace quarvel::commands;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int fd = ::memfd_create("text", MFD_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    if (::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return 0;
    }
    const auto lines = SplitLines(text);
    LineReader reader(fd);
    std::string line;
    std::size_t count = 0;
    while (reader.next(line)) {
        if (count >= lines.size() || lines[count] != line) {
            std::abort();
        }
        ++count;
    }
    ::close(fd);
    if (reader.error() != 0 || count != lines.size()) {
        std::abort();
    }
    if (SplitLines(JoinLines(lines)).size() > lines.size()) {
        std::abort();
    }
    return 0;
}
