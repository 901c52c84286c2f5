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

} // namespace
} // namespace sw::platform
