#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/ChangeCompressor.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using Tidewell::Binary::ChangeCompressor;
using Tidewell::Binary::EChange;
using Bytes = std::vector<std::uint8_t>;

Bytes DataOf(const ChangeCompressor& c) { return {c.Data().begin(), c.Data().end()}; }

TEST(ChangeCompressor, PacksTwoBitsPerChangeLowestFirst)
{
    ChangeCompressor c;
    for (EChange kind : {EChange::Added, EChange::Updated, EChange::Event, EChange::Destroyed, EChange::Added})
        c.Add(kind);
    EXPECT_EQ(DataOf(c), (Bytes{0xE4, 0x00}));
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(ChangeCompressor::CalculateSize(5), 2);
    EXPECT_EQ(c.Item(3), EChange::Destroyed);
    EXPECT_EQ(c[4], EChange::Added);
    EXPECT_THROW((void)c.Item(5), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW((void)c.Item(-1), Sys::ArgumentOutOfRangeException);

    c.Reset();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_TRUE(c.Data().empty());
    c.Add(EChange::Destroyed);
    EXPECT_EQ(DataOf(c), Bytes{0x03});
}

TEST(ChangeCompressor, ALongListAndTheShorterOneAfterItPackAsIfEachWereTheFirst)
{
    // Lists around and well past the bytes a list starts with, each followed by a short one that
    // reuses those bytes.
    auto kindOf = [](std::size_t i, unsigned flip) { return static_cast<EChange>(((i * 7 + i / 5) % 4) ^ flip); };
    auto packed = [&](std::size_t count, unsigned flip) {
        Bytes bytes(static_cast<std::size_t>(ChangeCompressor::CalculateSize(static_cast<std::int32_t>(count))), 0);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i / 4] = static_cast<std::uint8_t>(bytes[i / 4] |
                                                     (static_cast<std::uint8_t>(kindOf(i, flip)) << (2 * (i % 4))));
        return bytes;
    };
    ChangeCompressor c;
    for (std::size_t count : {255u, 256u, 257u, 1000u}) {
        for (std::size_t shorter : {std::size_t{0}, std::size_t{3}, count - 1}) {
            c.Reset();
            for (std::size_t i = 0; i < count; ++i)
                c.Add(kindOf(i, 0));
            ASSERT_EQ(DataOf(c), packed(count, 0)) << count;
            EXPECT_EQ(c.Item(static_cast<std::int32_t>(count - 1)), kindOf(count - 1, 0)) << count;
            c.Reset();
            // Every bit the other way in the reused bytes: none of the former list's may stay.
            for (std::size_t i = 0; i < shorter; ++i)
                c.Add(kindOf(i, 3));
            EXPECT_EQ(DataOf(c), packed(shorter, 3)) << count << " then " << shorter;
        }
    }
}

TEST(ChangeCompressor, APackerListEqualsTheSameKindsAdded)
{
    // Counts at and around the packer's word of 32 kinds and past the bytes a list starts with,
    // with room asked for more kinds than come (the packet writer leaves filtered changes out),
    // each list after a longer one whose bits are all the other way.
    auto kindOf = [](std::int32_t i, unsigned flip) { return static_cast<EChange>(((i * 5 + i / 3) % 4) ^ flip); };
    ChangeCompressor packed;
    ChangeCompressor added;
    const std::int32_t cases[][2] = {{0, 0},     {1, 1},       {31, 31},     {32, 32},   {33, 40},
                                     {63, 64},   {64, 64},     {65, 65},     {255, 300}, {256, 256},
                                     {257, 257}, {1000, 1000}, {2047, 2048}, {2048, 2048}, {5, 3000},
                                     {0, 9}};
    unsigned flip = 0;
    for (const auto& [count, most] : cases) {
        ChangeCompressor::Packer packer = packed.Begin(most);
        added.Reset();
        for (std::int32_t i = 0; i < count; ++i) {
            packer.Add(kindOf(i, flip));
            added.Add(kindOf(i, flip));
        }
        packed.End(packer);
        ASSERT_EQ(packed.Count(), count) << count;
        ASSERT_EQ(DataOf(packed), DataOf(added)) << count << " of " << most;
        if (count > 0) {
            EXPECT_EQ(packed.Item(count - 1), kindOf(count - 1, flip)) << count;
        }
        EXPECT_THROW((void)packed.Item(count), Sys::ArgumentOutOfRangeException) << count;
        flip ^= 3;
    }
    // A packer list goes on with Add and takes Reset as any other.
    ChangeCompressor::Packer packer = packed.Begin(2);
    packer.Add(EChange::Destroyed);
    packed.End(packer);
    packed.Add(EChange::Event);
    EXPECT_EQ(DataOf(packed), Bytes{0x0B});
    packed.Reset();
    EXPECT_TRUE(packed.Data().empty());
}

TEST(ChangeCompressor, Sizes)
{
    const std::int32_t expected[][2] = {{0, 0}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}};
    for (const auto& [count, size] : expected)
        EXPECT_EQ(ChangeCompressor::CalculateSize(count), size) << count;
}

TEST(ChangeCompressor, ParseGivesBackWhatAddPacked)
{
    const std::vector<EChange> kinds = {EChange::Updated, EChange::Updated, EChange::Destroyed, EChange::Event,
                                        EChange::Added,   EChange::Event,   EChange::Destroyed};
    ChangeCompressor written;
    for (EChange kind : kinds)
        written.Add(kind);
    // In a packet the kinds sit behind other bytes.
    Bytes packet = {0xAA, 0xBB};
    packet.insert(packet.end(), written.Data().begin(), written.Data().end());
    packet.push_back(0xCC);

    ChangeCompressor read;
    read.Add(EChange::Destroyed); // replaced by the parse
    EXPECT_EQ(read.Parse(packet, 2, static_cast<std::int32_t>(kinds.size())), 2);
    ASSERT_EQ(read.Count(), static_cast<std::int32_t>(kinds.size()));
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(read.Item(static_cast<std::int32_t>(i)), kinds[i]) << i;
    EXPECT_EQ(DataOf(read), DataOf(written));
}

TEST(ChangeCompressor, ParseRefusesARangeBeyondTheData)
{
    const Bytes packet = {0xE4, 0x01};
    ChangeCompressor c;
    c.Add(EChange::Event);
    EXPECT_THROW(c.Parse(packet, 1, 5), Sys::ArgumentOutOfRangeException); // needs 2 bytes, 1 left
    EXPECT_THROW(c.Parse(packet, 3, 0), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(c.Parse(packet, 0, -1), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(c.Count(), 1); // left as it was
    EXPECT_EQ(c.Item(0), EChange::Event);
    EXPECT_EQ(c.Parse(packet, 2, 0), 0);
    EXPECT_EQ(c.Count(), 0);
}

} // namespace
