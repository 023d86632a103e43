// The input is a whole publication file: trailer, directory header, records.
// Opening must give a code; an opened archive answers every lookup.

#include "container/archive.h"
#include "platform/paths.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::container;
    Archive archive;
    OpenOptions options;
    // The low bit of the first byte reads the file as a package.
    options.publicationSwitch = size > 0 && (data[0] & 1) != 0;
    int code = OpenArchiveFromMemory(archive, {data, size}, options, "publication.pkg");
    if (code != kArchiveOk) {
        return 0;
    }
    for (const Entry& entry : archive.entries()) {
        (void)FindEntry(archive, entry.name);
        (void)FullEntryName(archive, quarvel::platform::FileNamePart(entry.name));
        std::uint8_t buffer[64];
        (void)ReadEntryPart(archive, entry.name, entry.storedSize / 2, buffer);
    }
    (void)FindEntry(archive, archive.header().splash);
    return 0;
}
