#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/IO/DeflateStream.h"
#include "Shared/Base/Sys/IO/MemoryStream.h"

using namespace Sys;

namespace {

std::vector<uint8_t> Sample(size_t n)
{
    // Compressible but not trivial: text-like runs with a varying byte.
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>("the quick brown fox "[i % 20] + (i / 997) % 3);
    return v;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> v;
    for (const int x : values)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

std::vector<uint8_t> ReadAll(Stream& stream, size_t chunk)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(chunk);
    for (;;) {
        const int32_t n = stream.Read(buffer);
        if (n == 0)
            return out;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
}

} // namespace

TEST(DeflateStream, RoundTripsThroughStreamsAndOneShotHelpers)
{
    for (const size_t size : {size_t{1}, size_t{100}, size_t{70000}, size_t{300000}}) {
        SCOPED_TRACE(size);
        const auto data = Sample(size);

        MemoryStream packed;
        {
            DeflateStream deflater(packed, CompressionLevel::Optimal, true);
            // Uneven writes, to cross the internal buffer boundaries.
            for (size_t at = 0; at < data.size(); at += 4099)
                deflater.Write(std::span<const uint8_t>(data).subspan(at, std::min<size_t>(4099, data.size() - at)));
        }
        EXPECT_EQ(Deflate::Decompress(packed.View()), data);

        packed.SetPosition(0);
        DeflateStream inflater(packed, CompressionMode::Decompress, true);
        EXPECT_EQ(ReadAll(inflater, 777), data);

        for (const auto level : {CompressionLevel::Fastest, CompressionLevel::NoCompression,
                                 CompressionLevel::SmallestSize})
            EXPECT_EQ(Deflate::Decompress(Deflate::Compress(data, level)), data);
    }
}

TEST(DeflateStream, ReadsRawDeflateWithoutAnyWrapper)
{
    // One final stored block: BFINAL=1/BTYPE=00, LEN 5, NLEN ~5, then the bytes themselves.
    const auto stored = Bytes({0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(Deflate::Decompress(stored), Bytes({'h', 'e', 'l', 'l', 'o'}));
    // Bytes after the final block are not content.
    auto trailing = stored;
    trailing.push_back(0x42);
    EXPECT_EQ(Deflate::Decompress(trailing).size(), 5u);
    // The compressor writes no zlib header (78 xx) in front.
    const auto packed = Deflate::Compress(Sample(50));
    ASSERT_FALSE(packed.empty());
    EXPECT_NE(packed[0], 0x78);
}

TEST(DeflateStream, DamagedOrWrappedInputIsInvalidData)
{
    const auto packed = Deflate::Compress(Sample(5000));
    const std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        const char* message;
    };
    const std::vector<Case> cases = {
        // A ".gz" that really is gzip: only raw DEFLATE is accepted.
        {"gzip header", Bytes({0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0, 0x03, 0x4B, 0x04, 0x00}),
         "Found invalid data while decoding."},
        {"zlib header", Bytes({0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00}), "Found invalid data while decoding."},
        {"truncated", truncated, "Found truncated data while decoding."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Deflate::Decompress(c.input);
            ADD_FAILURE() << "expected invalid data";
        } catch (const InvalidDataException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Empty input is empty content, as the runtime's stream reads it; so is an unwritten stream.
    EXPECT_TRUE(Deflate::Decompress({}).empty());
    EXPECT_TRUE(Deflate::Compress({}).empty());
}

TEST(DeflateStream, SizeCapStopsABombWithoutAllocatingForIt)
{
    const std::vector<uint8_t> zeros(8 << 20);
    const auto bomb = Deflate::Compress(zeros, CompressionLevel::SmallestSize);
    ASSERT_LT(bomb.size(), 64u * 1024u);

    try {
        Deflate::Decompress(bomb, 1 << 20);
        FAIL();
    } catch (const InvalidDataException& e) {
        EXPECT_EQ(e.Message(), "Decompressed data exceeds the limit of 1048576 bytes.");
    }
    // Exactly at the cap is fine; one byte less is not.
    const auto data = Sample(1000);
    const auto packed = Deflate::Compress(data);
    EXPECT_EQ(Deflate::Decompress(packed, 1000), data);
    EXPECT_THROW(Deflate::Decompress(packed, 999), InvalidDataException);

    // The stream form hands out up to the cap, then fails instead of going on.
    MemoryStream source(bomb);
    DeflateStream inflater(source, CompressionMode::Decompress, true, 100000);
    std::vector<uint8_t> buffer(65536);
    int64_t total = 0;
    bool refused = false;
    try {
        for (int32_t n; (n = inflater.Read(buffer)) > 0;)
            total += n;
    } catch (const InvalidDataException&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(total, 100000);
}

TEST(DeflateStream, FlushMakesWrittenDataReadableBeforeClose)
{
    MemoryStream packed;
    DeflateStream deflater(packed, CompressionMode::Compress, true);
    deflater.Write(Bytes({'a', 'b', 'c'}));
    deflater.Flush();

    // What the flush emitted decodes to everything written so far; the stream is not complete.
    MemoryStream prefix(packed.View());
    DeflateStream inflater(prefix, CompressionMode::Decompress, true);
    std::vector<uint8_t> buffer(16);
    ASSERT_EQ(inflater.Read(buffer), 3);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "abc");
    EXPECT_THROW(inflater.Read(buffer), InvalidDataException);

    deflater.Write(Bytes({'d'}));
    deflater.Close();
    EXPECT_EQ(Deflate::Decompress(packed.View()), Bytes({'a', 'b', 'c', 'd'}));
}

TEST(DeflateStream, ModesLeaveOpenAndClosing)
{
    MemoryStream inner;
    {
        DeflateStream deflater(inner, CompressionMode::Compress, true);
        EXPECT_FALSE(deflater.CanRead());
        EXPECT_FALSE(deflater.CanSeek());
        std::vector<uint8_t> buffer(4);
        try {
            deflater.Read(buffer);
            FAIL();
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), "Reading from the compression stream is not supported.");
        }
        EXPECT_THROW((void)deflater.Length(), NotSupportedException);
        deflater.WriteByte(1);
    }
    EXPECT_TRUE(inner.CanWrite()); // left open
    EXPECT_GT(inner.Length(), 0);

    inner.SetPosition(0);
    DeflateStream inflater(inner, CompressionMode::Decompress);
    EXPECT_THROW(inflater.WriteByte(1), InvalidOperationException);
    EXPECT_EQ(inflater.ReadByte(), 1);
    inflater.Close();
    inflater.Close();
    EXPECT_FALSE(inner.CanRead()); // closed with the inflater
    try {
        inflater.ReadByte();
        FAIL();
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.Message(), "Cannot access a closed Stream.\nObject name: 'DeflateStream'.");
    }

    // A decompressor needs a readable inner stream, a compressor a writable one.
    MemoryStream readOnly(std::span<const uint8_t>{});
    EXPECT_THROW(DeflateStream(readOnly, CompressionMode::Compress), ArgumentException);

    // The owning form reads from, and releases, the stream it was given.
    const auto one = Deflate::Compress(Bytes({7}));
    DeflateStream owning(std::make_unique<MemoryStream>(std::span<const uint8_t>(one)), CompressionMode::Decompress);
    EXPECT_EQ(owning.ReadByte(), 7);
    EXPECT_EQ(owning.ReadByte(), -1);
}
