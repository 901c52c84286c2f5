#include "platform/page_memory.h"
#include "platform/write_stamps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace sw::platform {
namespace {

TEST(WriteStamps, UnsetPixelsReadZeroAndSetOnesKeepTheirValueAcrossChunks)
{
    const size_t pixels = 3 * WriteStamps::CHUNK + 5; // a last chunk only partly used
    WriteStamps stamps(pixels);
    EXPECT_FALSE(stamps.any());
    for (size_t i : {size_t{0}, WriteStamps::CHUNK - 1, WriteStamps::CHUNK, pixels - 1})
        EXPECT_EQ(stamps.get(i), 0u) << i;

    stamps.set(WriteStamps::CHUNK - 1, 7);
    stamps.set(pixels - 1, 9);
    stamps.set(pixels - 1, 11); // the last write counts
    EXPECT_TRUE(stamps.any());
    EXPECT_EQ(stamps.get(WriteStamps::CHUNK - 1), 7u);
    EXPECT_EQ(stamps.get(WriteStamps::CHUNK - 2), 0u);
    EXPECT_EQ(stamps.get(WriteStamps::CHUNK), 0u);
    EXPECT_EQ(stamps.get(pixels - 1), 11u);
}

// Numbers are kept in 16 bits until one needs more; those set before keep their values.
TEST(WriteStamps, ANumberBeyondSixteenBitsKeepsEveryNumberSetBefore)
{
    const size_t pixels = 4 * WriteStamps::CHUNK;
    WriteStamps stamps(pixels);
    stamps.set(3, 65535);
    stamps.set(2 * WriteStamps::CHUNK + 7, 12);
    stamps.set(pixels - 1, 65536);
    EXPECT_EQ(stamps.get(3), 65535u);
    EXPECT_EQ(stamps.get(2 * WriteStamps::CHUNK + 7), 12u);
    EXPECT_EQ(stamps.get(pixels - 1), 65536u);
    EXPECT_EQ(stamps.get(4), 0u);
    EXPECT_EQ(stamps.get(WriteStamps::CHUNK), 0u);
    stamps.set(5, 4000000000u);
    EXPECT_EQ(stamps.get(5), 4000000000u);
    EXPECT_EQ(stamps.get(3), 65535u);
}

// A run sets exactly its pixels, across chunk boundaries, in 16 bits and in 32.
TEST(WriteStamps, ARunSetsExactlyItsPixels)
{
    const size_t pixels = 5 * WriteStamps::CHUNK;
    WriteStamps stamps(pixels);
    const size_t start = WriteStamps::CHUNK - 3;
    stamps.set_run(start, WriteStamps::CHUNK + 6, 40); // the end of chunk 0 to the start of chunk 2
    stamps.set_run(4 * WriteStamps::CHUNK, 0, 41);     // nothing
    EXPECT_EQ(stamps.get(start - 1), 0u);
    EXPECT_EQ(stamps.get(start), 40u);
    EXPECT_EQ(stamps.get(2 * WriteStamps::CHUNK + 2), 40u);
    EXPECT_EQ(stamps.get(2 * WriteStamps::CHUNK + 3), 0u);
    EXPECT_EQ(stamps.get(4 * WriteStamps::CHUNK), 0u);

    stamps.set_run(pixels - 2, 2, 70000); // the last two pixels, beyond 16 bits
    EXPECT_EQ(stamps.get(pixels - 3), 0u);
    EXPECT_EQ(stamps.get(pixels - 2), 70000u);
    EXPECT_EQ(stamps.get(pixels - 1), 70000u);
    EXPECT_EQ(stamps.get(start), 40u) << "lost in the move to 32 bits";
    stamps.set_run(start + 1, 1, 71000);
    EXPECT_EQ(stamps.get(start), 40u);
    EXPECT_EQ(stamps.get(start + 1), 71000u);
    EXPECT_EQ(stamps.get(start + 2), 40u);
}

TEST(PageMemory, ComesZeroFilledAndMovesItsOwnership)
{
    for (const bool populate : {false, true}) {
        PageMemory memory(100000, populate);
        ASSERT_TRUE(memory);
        ASSERT_EQ(memory.size(), 100000u);
        const auto* bytes = static_cast<const uint8_t*>(memory.data());
        size_t nonzero = 0;
        for (size_t i = 0; i < memory.size(); ++i)
            nonzero += bytes[i] != 0;
        EXPECT_EQ(nonzero, 0u);

        PageMemory moved(std::move(memory));
        EXPECT_FALSE(memory);
        EXPECT_EQ(moved.data(), bytes);
        memory = std::move(moved);
        EXPECT_EQ(memory.data(), bytes);
        EXPECT_FALSE(moved);
    }
    EXPECT_FALSE(PageMemory(0));
}

// Mapping pages ahead keeps what was written and leaves them writable, whole pages or parts.
TEST(PageMemory, PopulatingKeepsTheContents)
{
    PageMemory memory(3 * 4096 + 100);
    ASSERT_TRUE(memory);
    auto* bytes = static_cast<uint8_t*>(memory.data());
    bytes[5] = 7;
    bytes[2 * 4096 + 3] = 9;
    memory.populate();
    populate_pages(bytes + 1, memory.size() - 2); // not page-aligned at either end
    EXPECT_EQ(bytes[5], 7);
    EXPECT_EQ(bytes[2 * 4096 + 3], 9);
    EXPECT_EQ(bytes[4096], 0);
    bytes[memory.size() - 1] = 3;
    EXPECT_EQ(bytes[memory.size() - 1], 3);
}

} // namespace
} // namespace sw::platform
