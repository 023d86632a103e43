// What the writer refuses, and the corner cases of what it stores.

#include "container/archive.h"
#include "container/archive_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace quarvel::container {
namespace {

TEST(ArchiveWriter, NamesMustFitTheDirectoryString) {
    struct Case {
        std::string name;
        bool stored;
    } cases[] = {
        {std::string(65535, 'n'), true},
        {std::string(65536, 'n'), false},
        {std::string("A\0B", 3), false}, // a zero byte would cut the name when read
        {"", true},
    };
    for (const auto& c : cases) {
        ArchiveWriter writer;
        EntryToWrite entry;
        entry.name = c.name;
        entry.content = testing::Bytes("x");
        EXPECT_EQ(writer.add(entry), c.stored) << c.name.size();
        Archive archive;
        ASSERT_EQ(OpenArchiveFromMemory(archive, writer.finish({})), kArchiveOk);
        ASSERT_EQ(archive.entries().size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(archive.entries()[0].name, c.name);
        }
    }
}

TEST(ArchiveWriter, EmptyContentIsStoredEvenWhenCompressing) {
    // An inflated size of 0 means "stored", so an empty deflate stream could
    // not be told apart.
    ArchiveWriter writer;
    EntryToWrite entry;
    entry.name = "EMPTY.TXT";
    entry.compress = true;
    ASSERT_TRUE(writer.add(entry));
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, writer.finish({})), kArchiveOk);
    const Entry& stored = archive.entries()[0];
    EXPECT_FALSE(stored.compressed());
    EXPECT_EQ(stored.storedSize, 0);
    EntryStream stream = OpenEntryStream(archive, "EMPTY.TXT");
    EXPECT_EQ(stream.code, kStreamOk);
    EXPECT_TRUE(stream.bytes.empty());
}

} // namespace
} // namespace quarvel::container
