/*
 * Checks integer and byte reading in both byte orders, and that values put down by ByteWriter come
 * back through ByteReader in the same order. A reader moves forward with each read and keeps its
 * failed state, so each way of failing gets its own reader.
 */
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"

#include <array>
#include <gtest/gtest.h>

using quarvel::platform::ByteReader;
using quarvel::platform::ByteWriter;

TEST(ByteReader, ReadsBothByteOrders) {
    const std::array<std::uint8_t, 6> data{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    ByteReader reader(data);
    // Bytes 34 12 give 0x1234, then FE FF FF FF gives -2. Together they use all six bytes, hence
    // atEnd.
    EXPECT_EQ(reader.u16le(), 0x1234);
    EXPECT_EQ(reader.i32le(), -2);
    EXPECT_TRUE(reader.ok());
    EXPECT_TRUE(reader.atEnd());

    ByteReader big(data);
    EXPECT_EQ(big.u16be(), 0x3412);
}

TEST(ByteReader, FailureIsStickyAndNeverReadsPastTheEnd) {
    const std::array<std::uint8_t, 3> data{1, 2, 3};
    ByteReader reader(data);
    EXPECT_EQ(reader.u32le(), 0u);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.u8(), 0); // still failed, nothing read
    EXPECT_TRUE(reader.bytes(1).empty());

    ByteReader seeker(data);
    // Position 3 is the end of the data, so 4 is the first refused position.
    EXPECT_FALSE(seeker.seek(4));
    EXPECT_FALSE(seeker.ok());

    ByteReader skipper(data);
    EXPECT_TRUE(skipper.skip(3));
    EXPECT_FALSE(skipper.skip(1));
}

TEST(ByteWriter, RoundTripsThroughTheReader) {
    ByteWriter writer;
    writer.u8(7);
    writer.i32le(-100);
    writer.u16be(0xABCD);
    writer.append(std::string_view("hi"));
    writer.u32le(0);
    // The writer holds 1 + 4 + 2 + 2 + 4 = 13 bytes, so the patch starts at offset 9 and replaces
    // the zero just appended.
    writer.patchU32le(writer.size() - 4, 0xDEADBEEF);

    ByteReader reader(writer.bytes());
    EXPECT_EQ(reader.u8(), 7);
    EXPECT_EQ(reader.i32le(), -100);
    EXPECT_EQ(reader.u16be(), 0xABCD);
    EXPECT_EQ(reader.text(2), "hi");
    EXPECT_EQ(reader.u32le(), 0xDEADBEEFu);
    EXPECT_TRUE(reader.ok());
}
