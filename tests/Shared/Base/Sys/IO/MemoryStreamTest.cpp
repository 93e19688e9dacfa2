#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"

using namespace Sys;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> v;
    for (const int x : values)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

} // namespace

TEST(MemoryStream, FixedCapacityRefusesAWritePastItsEndAndKeepsItsState)
{
    std::vector<uint8_t> storage(5, 0xEE);
    MemoryStream stream(storage, true);
    EXPECT_FALSE(stream.IsExpandable());
    EXPECT_EQ(stream.Length(), 5); // the caller's buffer is the content
    stream.Write(Bytes({1, 2, 3}));

    try {
        stream.Write(Bytes({4, 5, 6}));
        FAIL() << "a write past the capacity must fail";
    } catch (const NotSupportedException& e) {
        EXPECT_EQ(e.Message(), "Memory stream is not expandable.");
    }
    // Nothing of the refused write was stored, and the stream is still usable.
    EXPECT_EQ(stream.Position(), 3);
    EXPECT_EQ(stream.Length(), 5);
    EXPECT_EQ(storage, Bytes({1, 2, 3, 0xEE, 0xEE}));
    stream.Write(Bytes({4, 5}));
    EXPECT_EQ(storage, Bytes({1, 2, 3, 4, 5}));
    EXPECT_THROW(stream.WriteByte(6), NotSupportedException);
    EXPECT_THROW(stream.SetLength(6), NotSupportedException);
    EXPECT_THROW(stream.SetCapacity(10), NotSupportedException);
}

TEST(MemoryStream, CopyIntoAFixedStreamFailsForALongerSource)
{
    // A body longer than the buffer sized for it is refused, not truncated.
    const std::vector<uint8_t> body(10, 7);
    MemoryStream source(body);
    std::vector<uint8_t> storage(9);
    MemoryStream target(storage, true);
    EXPECT_THROW(source.CopyTo(target), NotSupportedException);
    EXPECT_EQ(target.Position(), 0);

    // An exact fit fills the buffer; the position tells how much arrived.
    std::vector<uint8_t> exact(10);
    MemoryStream fits(exact, true);
    source.SetPosition(0);
    source.CopyTo(fits);
    EXPECT_EQ(fits.Position(), 10);
    EXPECT_EQ(exact, body);
}

TEST(MemoryStream, FixedStreamCanBeTruncatedAndRefilled)
{
    // A forwarding stream is cut to 0 before a retried download writes it again.
    std::vector<uint8_t> storage(4);
    MemoryStream stream(storage, true);
    stream.Write(Bytes({1, 2, 3}));
    stream.SetLength(0);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.Length(), 0);
    stream.Write(Bytes({9, 8, 7, 6}));
    EXPECT_EQ(stream.ToArray(), Bytes({9, 8, 7, 6}));
}

TEST(MemoryStream, GrowsByTheRuntimeRule)
{
    MemoryStream stream;
    EXPECT_EQ(stream.Capacity(), 0);
    stream.WriteByte(1);
    EXPECT_EQ(stream.Capacity(), 256);
    stream.Write(std::vector<uint8_t>(256));
    EXPECT_EQ(stream.Capacity(), 512);
    stream.Write(std::vector<uint8_t>(1000));
    EXPECT_EQ(stream.Capacity(), 1257); // the needed size wins over doubling when larger
    EXPECT_EQ(stream.Length(), 1257);

    MemoryStream sized(10);
    EXPECT_EQ(sized.Capacity(), 10);
    EXPECT_THROW(MemoryStream(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(stream.SetCapacity(10), ArgumentOutOfRangeException);
}

TEST(MemoryStream, LengthAndPositionFollowTheRuntime)
{
    MemoryStream stream;
    stream.Write(Bytes({1, 2, 3, 4}));

    // Writing past the end fills the gap with zeros.
    stream.SetPosition(6);
    stream.WriteByte(9);
    EXPECT_EQ(stream.ToArray(), Bytes({1, 2, 3, 4, 0, 0, 9}));

    // Shrinking pulls the position back; growing again shows zeros, not the old bytes.
    stream.SetLength(2);
    EXPECT_EQ(stream.Position(), 2);
    stream.SetLength(4);
    EXPECT_EQ(stream.ToArray(), Bytes({1, 2, 0, 0}));

    EXPECT_EQ(stream.Seek(-1, SeekOrigin::End), 3);
    EXPECT_EQ(stream.Seek(10, SeekOrigin::Current), 13); // past the end is allowed
    std::vector<uint8_t> buffer(4);
    EXPECT_EQ(stream.Read(buffer), 0);
    EXPECT_EQ(stream.ReadByte(), -1);
    try {
        stream.Seek(-14, SeekOrigin::Current);
        FAIL();
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), "An attempt was made to move the position before the beginning of the stream.");
    }
    EXPECT_EQ(stream.Position(), 13);
    EXPECT_THROW(stream.SetPosition(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(stream.SetLength(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(stream.SetPosition(int64_t{1} << 31), ArgumentOutOfRangeException);
}

TEST(MemoryStream, ReadOnlyViewAndClosedStream)
{
    const auto data = Bytes({5, 6, 7});
    MemoryStream view{std::span<const uint8_t>(data)};
    EXPECT_FALSE(view.CanWrite());
    EXPECT_THROW(view.SetLength(0), NotSupportedException);
    std::vector<uint8_t> buffer(2);
    EXPECT_EQ(view.Read(buffer), 2);
    EXPECT_EQ(view.Read(buffer), 1);
    EXPECT_EQ(buffer[0], 7);

    MemoryStream stream;
    stream.Write(data);
    stream.Close();
    stream.Close(); // idempotent
    EXPECT_FALSE(stream.CanRead() || stream.CanWrite() || stream.CanSeek());
    try {
        stream.Read(buffer);
        FAIL();
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.Message(), "Cannot access a closed Stream.");
    }
    EXPECT_THROW(stream.WriteByte(1), ObjectDisposedException);
    EXPECT_THROW((void)stream.Length(), ObjectDisposedException);
    // The content stays readable as an array after closing, as callers take it at the end.
    EXPECT_EQ(stream.ToArray(), data);
}
